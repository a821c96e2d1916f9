#pragma once

namespace torvane::test {

// The session bus a keyring test's child process gets.
enum class ChildBus {
  // A private bus of its own (dbus-run-session), on which nothing is activatable: a Secret Service
  // exists only where the test starts one (KeyringDaemon).
  privateBus,
  // DBUS_SESSION_BUS_ADDRESS points at a socket that does not exist.
  nowhere,
};

// Keyring tests run in a child process, so that each has a bus and a keyring of its own and never
// the user's (libsecret and QtDBus keep one session bus per process).
//
//   TEST(Suite, Name) {
//     if (!test::runsInKeyringChild(test::ChildBus::privateBus)) return;
//     ... the test, in the child ...
//   }
//
// In the test process this runs the current test again as a child under `bus`, with no desktop
// variables (no display for prompts, QtKeychain's default backend), reports the child's failures
// as this test's, and returns false. In the child it returns true.
bool runsInKeyringChild(ChildBus bus);

}  // namespace torvane::test
