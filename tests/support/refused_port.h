#pragma once

namespace torvane::test {

// A 127.0.0.1 port on which nothing listens, so connections to it are refused at once.
//
// The port stays bound (never listening) for the whole process: a port that was merely free a
// moment ago can be taken by a server of a test running in parallel, which would then answer.
int refusedPort();

}  // namespace torvane::test
