/*
 * Tests GibberishAES against the openssl command line in both directions. It also checks the
 * 64-column base64 layout, that salting makes every output differ, that malformed input is
 * rejected, empty texts and passphrases, and the QML singleton. The parameterised tests run each
 * check twice: on a short non-ASCII text and on a 1024-character text spanning many cipher blocks.
 * openssl runs through a shell pipe, and its files live in a FixtureDir.
 */
#include <gtest/gtest.h>

#include "FixtureDir.h"
#include "GuiApplication.h"
#include "QmlObject.h"
#include "QtPrinters.h"
#include "gibberishaes.h"
#include "qmltyperegistry.h"

#include <QQmlEngine>
#include <QRegularExpression>

#include <cstdio>
#include <memory>
#include <string>

namespace {

// AES-256-CBC with MD5 key derivation and base64 output (-a). Each caller appends the passphrase
// quoted for the shell, then the direction and input file.
const std::string kOpensslEnc = "openssl enc -aes-256-cbc -md md5 -a -pass pass:";

std::string run(const std::string& command)
{
    std::string out;
    // stderr is discarded so only the command's output is compared. The unique_ptr runs pclose on
    // return. If popen fails, pipe is null and the result is an empty string.
    std::unique_ptr<FILE, int (*)(FILE*)> pipe(popen((command + " 2>/dev/null").c_str(), "r"), pclose);
    char buffer[512];
    // fgets reads at most 511 bytes per call and keeps the newlines, so out holds the output
    // unchanged.
    while (pipe && fgets(buffer, sizeof buffer, pipe.get()))
        out += buffer;
    return out;
}

QString kiloByteText()
{
    QString text;
    // Numbered fragments are appended until there are at least 1024 characters, then left trims to
    // exactly 1024. The non-ASCII character makes the UTF-8 form longer than 1024 bytes.
    for (int i = 0; text.size() < 1024; ++i)
        text += QStringLiteral("score %1 for Zoë; ").arg(i);
    return text.left(1024);
}

class GibberishAESTest : public ::testing::TestWithParam<QString>
{
protected:
    GibberishAES aes;
    FixtureDir dir;
};

TEST_P(GibberishAESTest, opensslCommandLineReadsEnc)
{
    const QString cipher = aes.enc(GetParam(), QStringLiteral("pkg secret"));
    // OpenSSL's reader wants the last line ended, as in any text file.
    dir.write("cipher.txt", cipher.toStdString() + "\n");
    // fromStdString reads openssl's bytes as UTF-8, so this compares the exact decrypted encoding
    // of the parameter.
    EXPECT_EQ(QString::fromStdString(run(kOpensslEnc + "'pkg secret' -d -in " + dir.path("cipher.txt"))), GetParam());
}

TEST_P(GibberishAESTest, decReadsOpensslCommandLine)
{
    // No trailing newline is written, so openssl encrypts exactly the parameter's UTF-8 bytes.
    dir.write("plain.txt", GetParam().toStdString());
    const std::string cipher = run(kOpensslEnc + "'pkg secret' -in " + dir.path("plain.txt"));
    // An empty result, such as when openssl is absent, stops the test here instead of feeding dec
    // an empty string.
    ASSERT_TRUE(QByteArray::fromStdString(cipher).startsWith("U2FsdGVkX1"));
    // openssl's cipher text still has its line breaks and final newline, and dec must accept them.
    EXPECT_EQ(aes.dec(QString::fromStdString(cipher), QStringLiteral("pkg secret")), GetParam());
}

TEST_P(GibberishAESTest, encWritesBase64InLinesOf64Characters)
{
    const QStringList lines = aes.enc(GetParam(), QStringLiteral("s")).split(QLatin1Char('\n'));
    ASSERT_FALSE(lines.isEmpty());
    // Every line but the last is exactly 64 characters. A trailing newline would leave an empty
    // last piece, which still passes the 64-or-fewer check.
    for (qsizetype i = 0; i + 1 < lines.size(); ++i)
        EXPECT_EQ(lines[i].size(), 64) << "line " << i;
    EXPECT_LE(lines.last().size(), 64);
    // Only base64 characters and '\n' may appear, so a '\r' or a space would fail the match.
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^[A-Za-z0-9+/=\\n]+$")).match(lines.join(QLatin1Char('\n'))).hasMatch());
}

INSTANTIATE_TEST_SUITE_P(Texts, GibberishAESTest, ::testing::Values(QStringLiteral("Zoë ✓"), kiloByteText()));

TEST(GibberishAES, twoEncryptionsOfOneTextDiffer)
{
    GibberishAES aes;
    const QString first = aes.enc(QStringLiteral("same text"), QStringLiteral("p"));
    const QString second = aes.enc(QStringLiteral("same text"), QStringLiteral("p"));
    // Each call draws a new salt, so the same text and passphrase give different ciphers that
    // decrypt alike.
    EXPECT_NE(first, second);
    EXPECT_EQ(aes.dec(first, QStringLiteral("p")), aes.dec(second, QStringLiteral("p")));
}

TEST(GibberishAES, decReadsAKnownCipherTextAndIgnoresItsLineBreaks)
{
    // Written once by `openssl enc -aes-256-cbc -md md5 -a -pass pass:right`.
    const QString cipher = QStringLiteral("U2FsdGVkX180Aq5Q3ZQWYneWXu17wKZEbr64VFDp9AxB0WQivVPlH+j4am7pKPlv");
    GibberishAES aes;
    EXPECT_EQ(aes.dec(cipher, QStringLiteral("right")), QStringLiteral("{\"action\":\"login\"}"));
    // A CRLF after 20 characters and a trailing LF are stripped before decoding.
    EXPECT_EQ(aes.dec(cipher.left(20) + "\r\n" + cipher.mid(20) + "\n", QStringLiteral("right")),
              QStringLiteral("{\"action\":\"login\"}"));
    // A wrong passphrase yields an empty string rather than garbled text.
    EXPECT_EQ(aes.dec(cipher, QStringLiteral("wrong")), QString());
}

TEST(GibberishAES, decFailsCleanlyOnAnythingElse)
{
    GibberishAES aes;
    const QString good = aes.enc(QStringLiteral("a longer text that fills more than two cipher blocks"), QStringLiteral("p"));
    // Line breaks are removed so the truncations below count base64 characters only.
    const QString compact = QString(good).remove(QLatin1Char('\n'));
    // The bad inputs are: empty; non-base64; an HTML error page; the header alone; the header with
    // salt but no data; a wrong header; and three truncations of a valid cipher.
    const QStringList bad{
        QString(),
        QStringLiteral("garbage that is not base64 at all!"),
        QStringLiteral("<html><body>500 Internal Server Error</body></html>"),
        QString::fromLatin1(QByteArray("Salted__").toBase64()),
        QString::fromLatin1(QByteArray("Salted__12345678").toBase64()),
        QString::fromLatin1(QByteArray("NotSalt_12345678abcdefghijklmnop").toBase64()),
        compact.left(compact.size() - 8),
        compact.left(44),
        compact.left(compact.size() - 2),
    };
    for (const QString& text : bad)
        EXPECT_EQ(aes.dec(text, QStringLiteral("p")), QString()) << text.toStdString();
}

TEST(GibberishAES, emptyTextAndEmptyPassphraseRoundTrip)
{
    GibberishAES aes;
    // An empty text encrypts to a cipher that decrypts back to empty.
    EXPECT_EQ(aes.dec(aes.enc(QString(), QStringLiteral("p")), QStringLiteral("p")), QString());
    QByteArray plain;
    QByteArray cipher;
    // The static byte-array functions report success as a boolean; an empty plaintext still
    // succeeds both ways.
    ASSERT_TRUE(GibberishAES::encrypt(QByteArray(), "p", cipher));
    EXPECT_TRUE(GibberishAES::decrypt(cipher, "p", plain));
    // An empty passphrase is accepted and round-trips.
    EXPECT_EQ(aes.dec(aes.enc(QStringLiteral("x"), QString()), QString()), QStringLiteral("x"));
}

TEST(GibberishAES, qmlCallsTheSingletonOfZanth)
{
    // Registering this row makes GibberishAES reachable as a singleton in the QML below.
    QmlTypeRegistry::registerRows(QmlTypeRows::DownloadablePackage, QmlTypeRows::DownloadablePackage);
    QQmlEngine engine;
    std::unique_ptr<QObject> object =
        createQml(&engine,
                  "import QtQuick 2.15\nimport Zanth 1.0\nQtObject {\n"
                  "    property string cipher: GibberishAES.enc(\"Zoë ✓\", \"secret\")\n"
                  "    property string plain: GibberishAES.dec(cipher, \"secret\")\n"
                  "    property string refused: GibberishAES.dec(\"junk\", \"secret\")\n}\n",
                  QUrl(QStringLiteral("file:///aes.qml")));
    ASSERT_TRUE(object);
    EXPECT_TRUE(object->property("cipher").toString().startsWith(QStringLiteral("U2FsdGVkX1")));
    EXPECT_EQ(object->property("plain").toString(), QStringLiteral("Zoë ✓"));
    // Junk input gives an empty string in QML as well.
    EXPECT_EQ(object->property("refused").toString(), QString());
}

} // namespace
