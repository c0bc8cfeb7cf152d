// The profile calls: renaming, and the avatar upload with its local checks.
#include "account_service_fixture.h"
#include "data/repositories/me_repository.h"

#include <QBuffer>
#include <QImage>
#include <QPainter>

namespace {

using namespace kx;
using devservice::DevReply;
using kxtest::await;

// A small picture in the given format, made with QImage.
QByteArray imageBytes(const char* format) {
    QImage image(32, 32, QImage::Format_RGB32);
    image.fill(QColor(0x2E, 0x7D, 0x6B));
    // The painter is a temporary that ends with this statement, so painting is finished before the
    // image is saved.
    QPainter(&image).fillRect(8, 8, 16, 16, QColor(0xF5, 0xE6, 0xB8));
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    // A format that cannot be written shows up just in this result. Without the throw the tests
    // would go on with empty or partial bytes.
    if (!image.save(&buffer, format))
        throw std::runtime_error(std::string("cannot write ") + format);
    return bytes;
}

// A PNG padded with zeros to the given size: the service only looks at how it starts.
QByteArray pngOfSize(qsizetype size) {
    QByteArray bytes = imageBytes("PNG");
    // Appends the missing number of bytes, so the result is exactly the asked size as long as that
    // is not below the length of the picture itself.
    bytes.append(size - bytes.size(), '\0');
    return bytes;
}

// The smallest GIF: a 1x1 picture.
const QByteArray gif = QByteArray::fromHex("474946383961010001000000002c00000000010001000002024401003b");

// A WebP container header around an empty chunk: RIFF, size, WEBP.
QByteArray webpHeader() {
    // The size field goes through fromHex because a plain C string would end at its first zero
    // byte.
    return QByteArray("RIFF") + QByteArray::fromHex("1a000000") + "WEBPVP8L" + QByteArray(14, '\0');
}

// The rows cut or change a signature by a little to find its exact length. Three JPEG bytes are
// enough and two are not, seven of the eight PNG bytes fail, and WebP needs 12 bytes with RIFF at
// the start and WEBP from byte 8, so 11 bytes or a wrong first word fail. What follows the
// signature is not looked at.
TEST(HasImageSignature, JpegPngAndWebpOnly) {
    const struct {
        const char* what;
        QByteArray bytes;
        bool image;
    } cases[] = {
        {"jpeg from QImage", imageBytes("JPEG"), true},
        {"png from QImage", imageBytes("PNG"), true},
        {"webp header", webpHeader(), true},
        {"three jpeg bytes", QByteArray::fromHex("ffd8ff"), true},
        {"two jpeg bytes", QByteArray::fromHex("ffd8"), false},
        {"png signature cut short", QByteArray::fromHex("89504e470d0a1a"), false},
        {"gif", gif, false},
        {"riff that is not webp", QByteArray("RIFF") + QByteArray::fromHex("1a000000") + "WAVE", false},
        {"riff of 11 bytes", QByteArray("RIFF") + QByteArray::fromHex("1a000000") + "WEB", false},
        {"webp letters elsewhere", QByteArray("XXXX") + QByteArray(4, '\0') + "WEBP", false},
        {"empty", QByteArray(), false},
        {"text", QByteArray("<svg xmlns=\"http://www.w3.org/2000/svg\"/>"), false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(hasImageSignature(c.bytes), c.image) << c.what;
}

// Gives each test a MeRepository on the fixture's signed-in client. A test that wants no session
// calls signOut itself.
class MeRepositoryTest : public kxtest::AccountServiceTest {
protected:
    void SetUp() override {
        AccountServiceTest::SetUp();
        repository = std::make_unique<MeRepository>(client);
    }
    std::unique_ptr<MeRepository> repository;
};

TEST_F(MeRepositoryTest, RenameSendsTheTrimmedName) {
    // The spaces, tab and line break at both ends are removed, while the space between the two
    // words stays.
    const AppUser user = await(repository->patch(QStringLiteral("  \tTiêu Viêm \n")));
    EXPECT_EQ(lastTo("/me").method, "PATCH");
    EXPECT_EQ(lastTo("/me").jsonBody(), (QJsonObject{{"name", "Tiêu Viêm"}}));
    EXPECT_EQ(lastTo("/me").header("authorization"), "Bearer sample-access-token");
    EXPECT_EQ(user.name, QStringLiteral("Tiêu Viêm"));
    EXPECT_EQ(user.id, QStringLiteral("u-1001"));
    EXPECT_EQ(user.tuvi, 1850);
    EXPECT_EQ(user.linhthach, 6400);

    // The service's refusal reaches the caller unchanged.
    const ApiException refused = apiErrorOf(repository->patch(QStringLiteral("   ")));
    EXPECT_EQ(refused.code(), "INVALID_NAME");
    EXPECT_EQ(refused.statusCode(), 400);

    // An answer without a user gives the empty user.
    service->script("PATCH", "/api/v1/me", DevReply::json(QJsonObject{{"ok", true}}), 1);
    EXPECT_EQ(await(repository->patch(QStringLiteral("Hàn Lập"))), AppUser{});
}

TEST_F(MeRepositoryTest, LocalRefusalsSendNothing) {
    // The rows follow the order of the checks: no bytes, then size, then kind. Each pairs the code
    // with the message and HTTP status expected.
    const struct {
        const char* what;
        QByteArray bytes;
        const char* code;
        const char* message;
        int status;
    } cases[] = {
        {"no bytes", QByteArray(), "NO_FILE", "Chưa chọn ảnh.", 400},
        {"one byte too many", pngOfSize(MeRepository::maxAvatarBytes + 1), "FILE_TOO_LARGE", "Ảnh quá lớn, tối đa 2 MB.",
         413},
        {"gif", gif, "UNSUPPORTED_IMAGE", "Chỉ nhận ảnh JPEG, PNG hoặc WebP.", 415},
        {"jpeg cut to two bytes", QByteArray::fromHex("ffd8"), "UNSUPPORTED_IMAGE", "Chỉ nhận ảnh JPEG, PNG hoặc WebP.",
         415},
    };
    for (const auto& c : cases) {
        // Local refusals are raised as ApiException with a status such as 413, so a caller handles
        // them like an answer from the service.
        const ApiException error = apiErrorOf(repository->uploadAvatar(c.bytes));
        EXPECT_EQ(error.code(), QString::fromLatin1(c.code)) << c.what;
        // The messages hold Vietnamese letters and need UTF-8. The codes are plain ASCII, for
        // which Latin-1 is enough.
        EXPECT_EQ(error.message(), QString::fromUtf8(c.message)) << c.what;
        EXPECT_EQ(error.statusCode(), c.status) << c.what;
        EXPECT_TRUE(error.details().isEmpty()) << c.what;
    }
    // Too large is found before the kind: a large GIF is too large.
    EXPECT_EQ(apiErrorOf(repository->uploadAvatar(gif + QByteArray(MeRepository::maxAvatarBytes, 'x'))).code(),
              "FILE_TOO_LARGE");
    // Covers the table and the large GIF together: no refused picture was sent.
    EXPECT_TRUE(service->requestLog().isEmpty());
}

TEST_F(MeRepositoryTest, UploadsAFormWithOneFilePart) {
    // One byte more is refused in the test above, so the two tests fix the limit as inclusive.
    const QByteArray png = pngOfSize(MeRepository::maxAvatarBytes);  // exactly 2 MiB: allowed
    const QString address = await(repository->uploadAvatar(png), 30000);
    EXPECT_TRUE(address.startsWith(service->origin() + "/media/avatars/")) << address.toStdString();

    const devservice::DevRequest sent = lastTo("/me/avatar");
    EXPECT_EQ(sent.method, "POST");
    EXPECT_TRUE(sent.header("content-type").startsWith("multipart/form-data; boundary="));
    // The length counts the whole form, with its boundaries and part headers, not just the
    // picture.
    EXPECT_EQ(sent.header("content-length").toLongLong(), sent.body.size());
    EXPECT_TRUE(sent.body.contains("Content-Disposition: form-data; name=\"file\"; filename=\"avatar.png\"\r\n"
                                   "Content-Type: image/png\r\n\r\n"));
    // The picture is mostly zero bytes, so this also shows that the form carries binary data
    // whole.
    EXPECT_TRUE(sent.body.contains(png));

    // A JPEG goes under the same name and type.
    const QByteArray jpeg = imageBytes("JPEG");
    EXPECT_FALSE(await(repository->uploadAvatar(jpeg)).isEmpty());
    // The picture is searched for together with the headers right before it, which proves that
    // they belong to the same part.
    EXPECT_TRUE(lastTo("/me/avatar").body.contains("filename=\"avatar.png\"\r\nContent-Type: image/png\r\n\r\n" + jpeg));

    // An answer without an address gives the empty text.
    service->script("POST", "/api/v1/me/avatar", DevReply::json(QJsonObject{{"ok", true}}), 1);
    // In Qt a null QString equals an empty one, so either would pass.
    EXPECT_EQ(await(repository->uploadAvatar(jpeg)), QString());
}

TEST_F(MeRepositoryTest, SignedOutCallsFailBeforeSending) {
    signOut();
    EXPECT_EQ(apiErrorOf(repository->patch(QStringLiteral("Hàn Lập"))).code(), "UNAUTHORIZED");
    // A real PNG passes the local checks, so the missing session is the reason left for the
    // refusal.
    EXPECT_EQ(apiErrorOf(repository->uploadAvatar(imageBytes("PNG"))).code(), "UNAUTHORIZED");
    EXPECT_TRUE(service->requestLog().isEmpty());
}

}  // namespace
