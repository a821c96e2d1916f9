// Second process for the metadata cache tests:
//   titles_cache_child list <file>   prints the keys a new cache reads from the file, oldest first,
//                                    one a line, then "entries <count>"
#include <QCoreApplication>
#include <QCoroTask>
#include <cstdio>

#include "titles/metadata_cache.h"
#include "titles/metadata_cache_store.h"

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  const QStringList args = app.arguments();
  if (args.size() != 3 || args[1] != QLatin1String("list")) {
    std::fprintf(stderr, "usage: titles_cache_child list <file>\n");
    return 2;
  }
  torvane::MetadataCache cache(std::make_unique<torvane::MetadataCacheStore>(args[2]));
  QCoro::waitFor(cache.ensureLoaded());
  const QStringList keys = cache.keys();
  for (const QString& key : keys) std::printf("%s\n", key.toUtf8().constData());
  std::printf("entries %lld\n", static_cast<long long>(keys.size()));
  return 0;
}
