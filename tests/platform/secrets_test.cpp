/*
 * Tests ProtectSecret and UnprotectSecret. A protected value is recognised by IsProtectedSecret,
 * hides the plain text, differs on each call and unprotects back to the plain text. Any value that
 * is not a valid protected value, including one with a changed character, comes back as it stands.
 * The key file lives in the user's store folder with owner-only permissions, which are closed
 * again before use. A protected password in the registry store never appears in clear in its file.
 */
#include <QFile>
#include <gtest/gtest.h>

#include "platform/registry.h"
#include "platform/secrets.h"
#include "platform/userfolder.h"

TEST(Secrets, ProtectedValuesComeBackAndHideTheText) {
  const QString plain = QStringLiteral("s3cr\u00E9t \u4E2D pass");
  const QString a = ProtectSecret(plain), b = ProtectSecret(plain);
  EXPECT_TRUE(IsProtectedSecret(a));
  EXPECT_FALSE(a.contains(QStringLiteral("pass")));
  EXPECT_NE(a, b);  // a fresh nonce each time
  EXPECT_EQ(UnprotectSecret(a), plain);
  EXPECT_EQ(UnprotectSecret(b), plain);
  EXPECT_EQ(UnprotectSecret(ProtectSecret(QString())), QString());
}

TEST(Secrets, PlainOrForeignValuesAreTakenAsTheyStand) {
  QString tampered = ProtectSecret("hunter2");
  // Changing one character near the end keeps the value's form but breaks its content, so it must
  // come back unchanged.
  tampered[tampered.size() - 3] = tampered[tampered.size() - 3] == u'A' ? u'B' : u'A';
  for (const QString& s : {QStringLiteral("typed by hand"), QStringLiteral("VPROT1:not base64!"),
                           QStringLiteral("VPROT1:AAAA"), tampered})
    EXPECT_EQ(UnprotectSecret(s), s) << s.toStdString();
}

TEST(Secrets, TheKeyIsTheOwnersAlone) {
  ProtectSecret("x");
  const QString path = UserStoreFolder() + "/secret.key";
  ASSERT_TRUE(QFile::exists(path));
  EXPECT_EQ(QFile::permissions(path) & (QFile::ReadGroup | QFile::ReadOther | QFile::WriteGroup | QFile::WriteOther), 0);
  QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadOther);
  const QString v = ProtectSecret("y");
  EXPECT_EQ(UnprotectSecret(v), QStringLiteral("y"));
  EXPECT_EQ(QFile::permissions(path) & QFile::ReadOther, 0);  // closed again before use
}

TEST(Secrets, APasswordInTheRegistryIsNeverInClear) {
  RegistryIniFile prefs("\\Software\\Velmora Vivede Software\\Velmora Vivede\\Rezivud");
  prefs.WriteString("HTTP Preferences", "HttpPassword", ProtectSecret("open sesame"));
  QFile f(RegistryStoreFile());
  ASSERT_TRUE(f.open(QIODevice::ReadOnly));
  EXPECT_FALSE(f.readAll().contains("open sesame"));
  EXPECT_EQ(UnprotectSecret(prefs.ReadString("HTTP Preferences", "HttpPassword", "")), QStringLiteral("open sesame"));
}
