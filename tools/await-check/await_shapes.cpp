// Which co_await shapes GCC 12.2 miscompiles. Not part of the build; reproduce with
//   g++ -std=c++20 -g -O0 -fPIC -fsanitize=address,undefined await_shapes.cpp -o await_shapes \
//     $(pkg-config --cflags --libs Qt6Core) -I/usr/include/qcoro6 -I/usr/include/qcoro6/qcoro \
//     -I/usr/include/qcoro6/QCoro -lQCoro6Core
//   for n in $(seq 1 23); do ./await_shapes $n; done
// Each shape awaits QCoro tasks that really suspend (a timer), with temporaries of a counted type
// in the awaited expression. Results with GCC 12.2.0 (Debian 12), at -O0, -O2 and -O3, with
// AddressSanitizer and without: the shapes marked "miscompiled" double-free or use a destroyed
// task (heap-use-after-free in QCoro's continuation list, or "free(): double free" without the
// sanitizer); every other shape constructs and destroys each object exactly once.
// A range-for over a braced list holding an await does not compile at all ("array used as
// initializer"), so it cannot come back unnoticed. check_awaits.py flags the lines marked
// "miscompiled" (and, conservatively, every await in a statement with a conditional operator).
#include <QCoreApplication>
#include <QCoro/QCoroTask>
#include <QCoro/QCoroTimer>
#include <QTimer>
#include <chrono>
#include <cstdio>
#include <memory>
#include <string>

static int live = 0, constructed = 0, destroyed = 0;
struct Counted {
  std::string text;
  int* heap;
  explicit Counted(const char* v) : text(v), heap(new int(42)) { ++live, ++constructed; }
  Counted(const Counted& o) : text(o.text), heap(new int(*o.heap)) { ++live, ++constructed; }
  Counted(Counted&& o) noexcept : text(std::move(o.text)), heap(o.heap) {
    o.heap = nullptr;
    ++live, ++constructed;
  }
  ~Counted() {
    delete heap;
    --live, ++destroyed;
  }
};

static QCoro::Task<void> nap() {
  QTimer timer;
  timer.start(std::chrono::milliseconds(1));
  co_await timer;
}
static QCoro::Task<int> byValue(Counted c) { co_await nap(); co_return *c.heap; }
static QCoro::Task<int> byRef(const Counted& c) { co_await nap(); co_return *c.heap; }
static QCoro::Task<Counted> makeCounted() { co_await nap(); co_return Counted("r"); }
static QCoro::Task<bool> yes() { co_await nap(); co_return true; }
static QCoro::Task<int> seven() { co_await nap(); co_return 7; }
static int sum(int a, const Counted& c) { return a + *c.heap; }
struct Service {
  QCoro::Task<int> call(Counted c) { co_await nap(); co_return *c.heap; }
};

// clang-format off
static QCoro::Task<int> shape(int n) {
  Service service;
  switch (n) {
  case 1: co_return co_await byValue(Counted("a"));                          // correct: temporary argument by value
  case 2: co_return co_await byRef(Counted("a"));                            // correct: temporary argument by reference
  case 3: { int v = co_await byValue(Counted("a")); co_return v; }           // correct: initialiser
  case 4: { int v = 0; v = co_await byRef(Counted("a")); co_return v; }     // correct: assignment
  case 5: { if (co_await yes()) co_return 1; co_return 0; }                  // correct: condition
  case 6: co_return co_await service.call(Counted("a"));                     // correct: member call
  case 7: { Counted c = co_await makeCounted(); co_return *c.heap; }         // correct: class-type result
  case 8: { const Counted& c = co_await makeCounted(); co_return *c.heap; }  // correct: lifetime-extended result
  case 9: co_return (co_await byValue(Counted("a"))) + (co_await byRef(Counted("b"))); // correct: two awaits
  case 10: { int v = *Counted("t").heap + co_await byRef(Counted("a")); co_return v; } // correct: temporary before
  case 11: { int v = co_await byRef(Counted("a")) + *Counted("t").heap; co_return v; } // correct: temporary after
  case 12: { bool ok = n > 0; if (ok && co_await yes()) co_return 1; co_return 0; }    // correct: logical and
  case 13: co_return sum(co_await byRef(Counted("a")), Counted("x"));       // correct: await as a call argument
  case 14: { auto t = n > 0 ? byValue(Counted("a")) : byRef(Counted("b")); co_return co_await t; } // correct: named task
  case 15: co_return co_await std::move(*std::make_unique<QCoro::Task<int>>(byValue(Counted("a")))); // correct: xvalue
  case 16: { int a = 1; co_return n > 0 ? co_await byValue(Counted("a")) : a; } // correct, flagged: scalar ?: arm
  case 17: co_return co_await (n > 0 ? byValue(Counted("a")) : byRef(Counted("b"))); // miscompiled: ?: of tasks
  case 18: co_return co_await (n > 0 ? seven() : seven());                   // miscompiled: ?: of tasks, no arguments
  case 19: { Counted c = n > 0 ? co_await makeCounted() : Counted("z"); co_return *c.heap; } // miscompiled: ?: of class type
  case 20: { struct Pair { Counted a; Counted b; }; Pair p{Counted("x"), co_await makeCounted()}; co_return *p.b.heap; } // miscompiled: braced initialiser
  case 21: { struct Pair { Counted a; Counted b; }; Pair p{co_await makeCounted(), Counted("x")}; co_return *p.a.heap; } // miscompiled: braced initialiser
  case 22: { struct Pair { int a; Counted b; }; Pair p{co_await byRef(Counted("a")), Counted("x")}; co_return p.a; } // miscompiled: braced initialiser
  case 23: { auto task = byValue(Counted("a")); co_return co_await task; }  // correct: named task
  }
  co_return -1;
}
// clang-format on

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  const int n = argc > 1 ? std::atoi(argv[1]) : 1;
  int result = -2;
  QTimer::singleShot(0, [&] {
    [](int n, int* out) -> QCoro::Task<void> {
      *out = co_await shape(n);
      QCoreApplication::quit();
    }(n, &result);
  });
  app.exec();
  std::printf("shape %d: result %d, constructed %d, destroyed %d\n", n, result, constructed, destroyed);
  return live == 0 && constructed == destroyed ? 0 : 1;
}
