#include "platform/secret_protector.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "platform/folders.h"
#include "support/temp_home.h"

namespace torvane {
namespace {

constexpr int kNonceSize = 12;
constexpr int kTagSize = 16;

class SecretProtectorTest : public ::testing::Test {
 protected:
  QString keyFile() const { return dir_.filePath(QStringLiteral("secret.key")); }

  static QString flipByte(const QString& blob, int index) {
    QByteArray bytes = QByteArray::fromBase64(blob.toLatin1());
    if (index < 0) index += static_cast<int>(bytes.size());
    bytes[index] = static_cast<char>(bytes[index] ^ 0x01);
    return QString::fromLatin1(bytes.toBase64());
  }

  test::TempDir dir_;
  SecretProtector protector_{keyFile()};
};

TEST_F(SecretProtectorTest, RoundTrips) {
  const QString texts[] = {QString(), QStringLiteral("p@ss+%2B word"), QStringLiteral("пароль 密码 😀 ümlaut"),
                           QString(10000, QLatin1Char('x'))};
  for (const QString& text : texts) {
    const auto blob = protector_.protect(text);
    ASSERT_TRUE(blob) << text.left(20).toStdString();
    EXPECT_FALSE(blob->contains(text.isEmpty() ? QStringLiteral("\x01") : text));
    EXPECT_EQ(QByteArray::fromBase64(blob->toLatin1()).size(),
              1 + kNonceSize + text.toUtf8().size() + kTagSize);
    EXPECT_EQ(protector_.unprotect(*blob), text);
    // A protector made later over the same key file (the next run) reads it too.
    EXPECT_EQ(SecretProtector(keyFile()).unprotect(*blob), text);
  }
}

TEST_F(SecretProtectorTest, SameTextGivesFreshBlobs) {
  EXPECT_NE(protector_.protect(QStringLiteral("same")), protector_.protect(QStringLiteral("same")));
}

TEST_F(SecretProtectorTest, KeyFileIsPrivateAndMadeOnFirstProtect) {
  EXPECT_FALSE(protector_.unprotect(QStringLiteral("AAAA")));
  EXPECT_FALSE(QFileInfo::exists(keyFile())) << "reading never creates a key";

  ASSERT_TRUE(protector_.protect(QStringLiteral("x")));
  struct stat info {};
  ASSERT_EQ(::stat(QFile::encodeName(keyFile()).constData(), &info), 0);
  EXPECT_EQ(info.st_mode & 0777, 0600u);
  EXPECT_EQ(info.st_size, 32);
  EXPECT_EQ(QDir(dir_.path()).entryList(QDir::Files), QStringList{QStringLiteral("secret.key")})
      << "no temporary file is left behind";
}

TEST_F(SecretProtectorTest, DamagedOrForeignBlobsCannotBeUnprotected) {
  const auto blob = protector_.protect(QStringLiteral("hunter2-dummy"));
  ASSERT_TRUE(blob);
  const QByteArray raw = QByteArray::fromBase64(blob->toLatin1());

  SecretProtector foreign(dir_.filePath(QStringLiteral("other.key")));
  ASSERT_TRUE(foreign.protect(QStringLiteral("makes the other key")));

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
  key.write("too short");
  key.close();
  EXPECT_FALSE(protector_.protect(QStringLiteral("x")));
  ASSERT_TRUE(key.open(QIODevice::ReadOnly));
  EXPECT_EQ(key.readAll(), QByteArray("too short"));
}

}  // namespace
}  // namespace torvane
