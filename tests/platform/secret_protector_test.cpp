/*
 * Puts text through protect into a Base64 blob and back through unprotect, with the 32-byte data
 * key kept in a key file or in a keyring entry. The first tests use a key file alone; the keyring
 * fixtures add DataKeySettings and share one service and entry name. Each keyring test starts with
 * runsInKeyringChild and returns when that gives false, so nothing may touch the keyring before
 * it. A second SecretProtector over the same settings plays the next run, proving that the key
 * came from storage and not from the first object's memory.
 */
#include "platform/secret_protector.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringList>

#include "keyring_daemon.h"
#include "keyring_test_child.h"
#include "platform/folders.h"
#include "support/temp_home.h"

namespace torvane {
namespace {

// Blob layout once decoded: version byte at 0, nonce at 1 to 12, ciphertext from 13, then the tag
// in the last 16 bytes. The damage offsets below depend on it.
constexpr int kNonceSize = 12;
constexpr int kTagSize = 16;

class SecretProtectorTest : public ::testing::Test {
 protected:
  QString keyFile() const { return dir_.filePath(QStringLiteral("secret.key")); }

  // A negative index counts from the end: -1 in a 42-byte blob becomes 41. The result is encoded
  // again, so it stays valid Base64 and a refusal must come from the content. The index has to lie
  // within the decoded bytes.
  static QString flipByte(const QString& blob, int index) {
    QByteArray bytes = QByteArray::fromBase64(blob.toLatin1());
    if (index < 0) index += static_cast<int>(bytes.size());
    bytes[index] = static_cast<char>(bytes[index] ^ 0x01);
    return QString::fromLatin1(bytes.toBase64());
  }

  test::TempDir dir_;
  // Stays below dir_: members are built in declaration order, and keyFile() reads dir_ to make
  // this one.
  SecretProtector protector_{keyFile()};
};

TEST_F(SecretProtectorTest, RoundTrips) {
  const QString texts[] = {QString(), QStringLiteral("p@ss+%2B word"), QStringLiteral("пароль 密码 😀 ümlaut"),
                           QString(10000, QLatin1Char('x'))};
  for (const QString& text : texts) {
    const auto blob = protector_.protect(text);
    ASSERT_TRUE(blob) << text.left(20).toStdString();
    // Any string contains the empty string, so for empty text a control character, which Base64
    // cannot hold, takes its place.
    EXPECT_FALSE(blob->contains(text.isEmpty() ? QStringLiteral("\x01") : text));
    // The ciphertext is as long as the UTF-8 text, without padding: empty text gives 1 + 12 + 0 +
    // 16 = 29 bytes, 10000 letters give 10029.
    EXPECT_EQ(QByteArray::fromBase64(blob->toLatin1()).size(),
              1 + kNonceSize + text.toUtf8().size() + kTagSize);
    EXPECT_EQ(protector_.unprotect(*blob), text);
    // A protector made later over the same key file (the next run) reads it too.
    EXPECT_EQ(SecretProtector(keyFile()).unprotect(*blob), text);
  }
}

TEST_F(SecretProtectorTest, SameTextGivesFreshBlobs) {
  // Equal blobs would mean a nonce used twice under one key. Two failed calls also fail here,
  // since empty optionals compare equal.
  EXPECT_NE(protector_.protect(QStringLiteral("same")), protector_.protect(QStringLiteral("same")));
}

TEST_F(SecretProtectorTest, KeyFileIsPrivateAndMadeOnFirstProtect) {
  EXPECT_FALSE(protector_.unprotect(QStringLiteral("AAAA")));
  EXPECT_FALSE(QFileInfo::exists(keyFile())) << "reading never creates a key";

  ASSERT_TRUE(protector_.protect(QStringLiteral("x")));
  struct stat info {};
  ASSERT_EQ(::stat(QFile::encodeName(keyFile()).constData(), &info), 0);
  // The mask drops the file type bits that st_mode also carries.
  EXPECT_EQ(info.st_mode & 0777, 0600u);
  EXPECT_EQ(info.st_size, 32);
  EXPECT_EQ(QDir(dir_.path()).entryList(QDir::Files), QStringList{QStringLiteral("secret.key")})
      << "no temporary file is left behind";
}

TEST_F(SecretProtectorTest, DamagedOrForeignBlobsCannotBeUnprotected) {
  const auto blob = protector_.protect(QStringLiteral("hunter2-dummy"));
  ASSERT_TRUE(blob);
  const QByteArray raw = QByteArray::fromBase64(blob->toLatin1());

  // Has to protect once so that its key file exists; otherwise the check at the end would fail to
  // open the blob for want of a key, not because the key is a different one.
  SecretProtector foreign(dir_.filePath(QStringLiteral("other.key")));
  ASSERT_TRUE(foreign.protect(QStringLiteral("makes the other key")));

  // The password has 13 bytes, so the blob has 42. Offset 6 is in the nonce and 15 in the
  // ciphertext; "tag only" keeps 28 bytes, one fewer than the blob of an empty text. 42 bytes
  // encode without padding, so the appended "*" follows a complete blob: a decoder that skips
  // junk, as QByteArray::fromBase64 does by default, would accept it.
  const struct {
    const char* name;
    QString blob;
  } cases[] = {
      {"version byte", flipByte(*blob, 0)},
      {"nonce", flipByte(*blob, 1 + 5)},
      {"ciphertext", flipByte(*blob, 1 + kNonceSize + 2)},
      {"tag", flipByte(*blob, -1)},
      {"last byte dropped", QString::fromLatin1(raw.left(raw.size() - 1).toBase64())},
      {"tag only", QString::fromLatin1(raw.left(1 + kNonceSize + kTagSize - 1).toBase64())},
      {"empty", QString()},
      {"not Base64", QStringLiteral("not base64 at all!")},
      {"non-Latin-1 text", QStringLiteral("ÄÖÜ密码")},
      {"Base64 with junk", *blob + QStringLiteral("*")},
  };
  for (const auto& c : cases) {
    EXPECT_FALSE(protector_.unprotect(c.blob)) << c.name;
  }
  EXPECT_FALSE(foreign.unprotect(*blob)) << "another user's key";
  EXPECT_EQ(protector_.unprotect(*blob), QStringLiteral("hunter2-dummy")) << "the intact blob still opens";
}

TEST_F(SecretProtectorTest, DamagedKeyFileIsNeitherUsedNorOverwritten) {
  QFile key(keyFile());
  ASSERT_TRUE(key.open(QIODevice::WriteOnly));
  // Nine bytes where a key has 32. Replacing such a file would destroy whatever is left of a key
  // that stored values may still need.
  key.write("too short");
  key.close();
  EXPECT_FALSE(protector_.protect(QStringLiteral("x")));
  ASSERT_TRUE(key.open(QIODevice::ReadOnly));
  EXPECT_EQ(key.readAll(), QByteArray("too short"));
}

// --- with a keyring ------------------------------------------------------------------------

const QString kService = QStringLiteral("torvane-test");
const QString kEntry = QStringLiteral("data-key");

class SecretProtectorKeyringTest : public ::testing::Test {
 protected:
  DataKeySettings settings(const QString& keyFile, int timeoutMs = 30000) const {
    return {.keyFilePath = keyFile,
            .useKeyring = true,
            .keyringService = kService,
            .keyringEntry = kEntry,
            .keyringTimeoutMs = timeoutMs};
  }
  QString path(const char* name) const { return dir_.filePath(QLatin1String(name)); }

  // A missing file and an empty one both give an empty array, so check the size or existence first
  // where the difference matters.
  static QByteArray fileBytes(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
  }

  test::TempDir dir_;
};

// The messages of the secret category while it lives.
class SecretLog {
 public:
  // The handler is process-wide. Restoring the previous one in the destructor means that objects
  // of this class must end in the reverse order of their making.
  SecretLog() { previous_ = qInstallMessageHandler(&SecretLog::handle); }
  ~SecretLog() { qInstallMessageHandler(previous_); }
  // Static because a Qt message handler is a plain function without an object to write to. The
  // lines therefore outlive the SecretLog and must be cleared before a new recording.
  static QStringList& lines() {
    static QStringList all;
    return all;
  }

 private:
  // Messages of other categories are dropped, not passed on to the previous handler.
  static void handle(QtMsgType, const QMessageLogContext& context, const QString& text) {
    if (context.category && QLatin1String(context.category) == QLatin1String("torvane.secret"))
      lines() << text;
  }
  QtMessageHandler previous_ = nullptr;
};

TEST_F(SecretProtectorKeyringTest, KeyIsMadeInTheKeyringNotInAFile) {
  if (!test::runsInKeyringChild(test::ChildBus::privateBus)) return;
  test::KeyringDaemon keyring;
  ASSERT_TRUE(keyring.ready());
  const QString keyFile = path("secret.key");
  // A well-formed blob under a key the keyring does not have. Its key file is removed again so
  // that the directory listing below can be empty.
  const auto foreign = SecretProtector(path("other.key")).protect(QStringLiteral("x"));
  ASSERT_TRUE(foreign);
  QFile::remove(path("other.key"));

  std::optional<QString> blob;
  {
    SecretProtector protector(settings(keyFile));
    EXPECT_FALSE(protector.unprotect(*foreign));
    EXPECT_FALSE(test::KeyringDaemon::read(kService, kEntry)) << "reading never makes a key";
    blob = protector.protect(QStringLiteral("hunter2-dummy"));
    ASSERT_TRUE(blob);
    EXPECT_EQ(protector.unprotect(*blob), QStringLiteral("hunter2-dummy"));
  }
  EXPECT_EQ(QDir(dir_.path()).entryList(QDir::Files), QStringList()) << "no key file, no temporary file";
  const auto stored = test::KeyringDaemon::read(kService, kEntry);
  ASSERT_TRUE(stored);
  EXPECT_EQ(stored->size(), 32);
  // The next run gets the key from the keyring.
  EXPECT_EQ(SecretProtector(settings(keyFile)).unprotect(*blob), QStringLiteral("hunter2-dummy"));
}

TEST_F(SecretProtectorKeyringTest, KeyFileMovesIntoTheKeyringAndOldValuesStillRead) {
  if (!test::runsInKeyringChild(test::ChildBus::privateBus)) return;
  test::KeyringDaemon keyring;
  ASSERT_TRUE(keyring.ready());
  const QString keyFile = path("secret.key");
  // An install from before: the key in a file.
  const auto old = SecretProtector(keyFile).protect(QStringLiteral("old-password"));
  ASSERT_TRUE(old);
  // Read now, because the move deletes the file and the keyring entry is compared with these
  // bytes.
  const QByteArray fileKey = fileBytes(keyFile);
  ASSERT_EQ(fileKey.size(), 32);

  SecretLog::lines().clear();
  {
    SecretLog log;
    SecretProtector protector(settings(keyFile));
    EXPECT_EQ(protector.unprotect(*old), QStringLiteral("old-password"));
  }
  EXPECT_FALSE(QFileInfo::exists(keyFile));
  EXPECT_EQ(test::KeyringDaemon::read(kService, kEntry), fileKey);
  // The move is to be reported exactly once, and the line has to say where the key went.
  const QStringList said = SecretLog::lines().filter(QStringLiteral("data key:"));
  ASSERT_EQ(said.size(), 1) << SecretLog::lines().join(u'\n').toStdString();
  EXPECT_TRUE(said.first().contains(QStringLiteral("keyring"))) << said.first().toStdString();
  // Hex is searched without regard to case since both spellings give the key away; in Base64 the
  // case is part of the value.
  for (const QString& line : SecretLog::lines()) {
    EXPECT_FALSE(line.contains(QString::fromLatin1(fileKey.toHex()), Qt::CaseInsensitive) ||
                 line.contains(QString::fromLatin1(fileKey.toBase64())))
        << "a log line holds the key";
  }

  // The next run: old and new values alike, and no key file comes back.
  SecretProtector next(settings(keyFile));
  EXPECT_EQ(next.unprotect(*old), QStringLiteral("old-password"));
  const auto fresh = next.protect(QStringLiteral("new-password"));
  ASSERT_TRUE(fresh);
  EXPECT_EQ(SecretProtector(settings(keyFile)).unprotect(*fresh), QStringLiteral("new-password"));
  EXPECT_FALSE(QFileInfo::exists(keyFile));

  // A move whose last step did not happen (the same key in both places): the file goes.
  QFile leftover(keyFile);
  ASSERT_TRUE(leftover.open(QIODevice::WriteOnly));
  leftover.write(fileKey);
  leftover.close();
  // Reading alone is enough to finish the move; no protect call is needed.
  EXPECT_EQ(SecretProtector(settings(keyFile)).unprotect(*old), QStringLiteral("old-password"));
  EXPECT_FALSE(QFileInfo::exists(keyFile));
}

TEST_F(SecretProtectorKeyringTest, AnotherKeyInTheFileIsKeptForReading) {
  if (!test::runsInKeyringChild(test::ChildBus::privateBus)) return;
  test::KeyringDaemon keyring;
  ASSERT_TRUE(keyring.ready());
  const QString keyFile = path("secret.key");
  const auto inKeyring = SecretProtector(settings(keyFile)).protect(QStringLiteral("one"));
  // Meanwhile a session without a keyring made a key file of its own.
  const auto inFile = SecretProtector(keyFile).protect(QStringLiteral("two"));
  ASSERT_TRUE(inKeyring && inFile);
  const QByteArray fileKey = fileBytes(keyFile);

  SecretProtector protector(settings(keyFile));
  EXPECT_EQ(protector.unprotect(*inKeyring), QStringLiteral("one"));
  // Each blob opens with a different key, so one protector has to try the file's key as well as
  // the keyring's.
  EXPECT_EQ(protector.unprotect(*inFile), QStringLiteral("two"));
  const auto fresh = protector.protect(QStringLiteral("three"));
  ASSERT_TRUE(fresh);
  EXPECT_EQ(fileBytes(keyFile), fileKey) << "the file stays as it was";
  EXPECT_NE(test::KeyringDaemon::read(kService, kEntry), fileKey) << "the keyring keeps its own key";
  EXPECT_FALSE(SecretProtector(keyFile).unprotect(*fresh)) << "new values use the keyring's key";
}

// Ways a keyring can be present and yet give no key: it is locked, it does not answer within the
// time limit, or its entry holds something other than a key.
enum class Refusal { locked, silent, entryNotAKey };

class SecretProtectorRefusingKeyringTest : public SecretProtectorKeyringTest,
                                           public ::testing::WithParamInterface<Refusal> {};

// Nothing is made, nothing is written, nothing already stored becomes unreadable. A key file
// still serves (its values were sealed with it; it stays until a keyring takes it).
TEST_P(SecretProtectorRefusingKeyringTest, LosesNothingAndGetsNothingWritten) {
  if (!test::runsInKeyringChild(test::ChildBus::privateBus)) return;
  test::KeyringDaemon keyring;
  ASSERT_TRUE(keyring.ready());
  const QString noFile = path("none.key");
  const QString withFile = path("old.key");
  const auto fromFile = SecretProtector(withFile).protect(QStringLiteral("from-file"));
  ASSERT_TRUE(fromFile);
  const QByteArray fileKey = fileBytes(withFile);
  std::optional<QString> fromKeyring;
  if (GetParam() == Refusal::entryNotAKey) {
    ASSERT_TRUE(test::KeyringDaemon::write(kService, kEntry, QByteArrayLiteral("not a key")));
  } else {
    // The entry is made through the protector itself, which also leaves a blob that depends on it.
    // With entryNotAKey no such blob can exist, so fromKeyring stays empty and its checks are
    // skipped.
    fromKeyring = SecretProtector(settings(noFile)).protect(QStringLiteral("from-keyring"));
    ASSERT_TRUE(fromKeyring);
  }
  // Taken while the keyring still answers, for the comparison at the end.
  const auto entry = test::KeyringDaemon::read(kService, kEntry);
  ASSERT_TRUE(entry);

  int timeoutMs = 30000;
  switch (GetParam()) {
    case Refusal::locked:
      ASSERT_TRUE(keyring.lock());
      break;
    case Refusal::silent:
      // A frozen daemon uses up the whole time limit, so 500 ms replaces the 30 s that the test
      // would otherwise wait.
      keyring.freeze();
      timeoutMs = 500;
      break;
    case Refusal::entryNotAKey:
      break;
  }

  {
    SecretProtector protector(settings(noFile, timeoutMs));
    if (fromKeyring) {
      EXPECT_FALSE(protector.unprotect(*fromKeyring));
    }
    // Refusing beats falling back to a new key file here: the keyring may already hold a key, and
    // a second one would split the stored values between them.
    EXPECT_FALSE(protector.protect(QStringLiteral("new")));
    EXPECT_FALSE(QFileInfo::exists(noFile));
  }
  {
    SecretProtector protector(settings(withFile, timeoutMs));
    EXPECT_EQ(protector.unprotect(*fromFile), QStringLiteral("from-file"));
    const auto fresh = protector.protect(QStringLiteral("new"));
    ASSERT_TRUE(fresh);
    EXPECT_EQ(SecretProtector(withFile).unprotect(*fresh), QStringLiteral("new"))
        << "sealed with the file's key";
  }
  EXPECT_EQ(fileBytes(withFile), fileKey);

  // Once the keyring answers again, it holds what it held.
  keyring.thaw();
  // Only the locked case needs this; thaw is called in all three.
  if (GetParam() == Refusal::locked) {
    ASSERT_TRUE(keyring.unlock());
  }
  EXPECT_EQ(test::KeyringDaemon::read(kService, kEntry), entry);
  if (fromKeyring) {
    EXPECT_EQ(SecretProtector(settings(noFile)).unprotect(*fromKeyring), QStringLiteral("from-keyring"));
  }
}

INSTANTIATE_TEST_SUITE_P(Keyring, SecretProtectorRefusingKeyringTest,
                         ::testing::Values(Refusal::locked, Refusal::silent, Refusal::entryNotAKey),
                         [](const auto& info) {
                           switch (info.param) {
                             case Refusal::locked:
                               return "Locked";
                             case Refusal::silent:
                               return "Silent";
                             case Refusal::entryNotAKey:
                               return "EntryNotAKey";
                           }
                           // Not reached for the listed values; it gives the lambda a return on
                           // every path.
                           return "";
                         });

class SecretProtectorWithoutSecretServiceTest : public SecretProtectorKeyringTest,
                                                public ::testing::WithParamInterface<test::ChildBus> {};

// No bus at all, or a bus on which no Secret Service is: the key file, as without a keyring.
TEST_P(SecretProtectorWithoutSecretServiceTest, KeepsTheKeyInTheFile) {
  if (!test::runsInKeyringChild(GetParam())) return;
  const QString keyFile = path("secret.key");
  // Unlike a keyring that refuses, one that is absent lets protect make the key file.
  const auto blob = SecretProtector(settings(keyFile)).protect(QStringLiteral("x"));
  ASSERT_TRUE(blob);
  struct stat info {};
  ASSERT_EQ(::stat(QFile::encodeName(keyFile).constData(), &info), 0);
  EXPECT_EQ(info.st_mode & 0777, 0600u);
  EXPECT_EQ(info.st_size, 32);
  // A protector that knows only the file opens the blob, so the key really is in the file.
  EXPECT_EQ(SecretProtector(keyFile).unprotect(*blob), QStringLiteral("x"));
  EXPECT_EQ(SecretProtector(settings(keyFile)).unprotect(*blob), QStringLiteral("x"));
}

// The privateBus case starts no KeyringDaemon, which leaves a working bus without the service.
INSTANTIATE_TEST_SUITE_P(Keyring, SecretProtectorWithoutSecretServiceTest,
                         ::testing::Values(test::ChildBus::nowhere, test::ChildBus::privateBus),
                         [](const auto& info) {
                           return info.param == test::ChildBus::nowhere ? "NoBus" : "BusWithoutKeyring";
                         });

}  // namespace
}  // namespace torvane
