/*
 * Checks how an upload body becomes file bytes and a content type. A plain body is taken whole
 * with the type from the request; a multipart body is split at its boundary, and the file part
 * gives both. A type that is missing falls back to application/octet-stream.
 */
#include "storage_upload_body.h"

#include <gtest/gtest.h>

namespace rivo::backend {
namespace {

// Builds a body with a cacheControl field ahead of the file, so the reader has to pass over a part
// that is not the file. In the body each delimiter is "--" plus the boundary, and the last one has
// "--" after it as well.
std::string multipart(const std::string& boundary, const std::string& fileHeaders,
                      const std::string& bytes) {
  return "--" + boundary +
         "\r\nContent-Disposition: form-data; name=\"cacheControl\"\r\n\r\n3600\r\n--" + boundary +
         "\r\n" + fileHeaders + "\r\n\r\n" + bytes + "\r\n--" + boundary + "--\r\n";
}

TEST(StorageUploadBody, RawBytesKeepTheirContentType) {
  // The length is given because the body contains a zero byte, where a plain literal would end.
  const std::string body("%PDF\0\r\n", 7);
  auto r = readUploadBody("application/pdf", body);
  ASSERT_TRUE(r) << r.error();
  EXPECT_EQ(r.value().bytes, body);
  EXPECT_EQ(r.value().contentType, "application/pdf");
  auto untyped = readUploadBody("", body);
  ASSERT_TRUE(untyped);
  EXPECT_EQ(untyped.value().contentType, "application/octet-stream");
}

TEST(StorageUploadBody, MultipartFilePartGivesBytesAndType) {
  // Holds a line that starts with "--" but is not the boundary, and a zero byte; neither may end
  // the part. The 25 counts each byte, including the zero and the z.
  const std::string bytes("a\r\n--not-the-boundary\r\n\0z", 25);
  const std::string body =
      multipart("----formdata-undici-0123",
                "Content-Disposition: form-data; name=\"\"; filename=\"blob\"\r\n"
                "Content-Type: audio/mp4",
                bytes);
  auto r = readUploadBody("multipart/form-data; boundary=----formdata-undici-0123", body);
  ASSERT_TRUE(r) << r.error();
  EXPECT_EQ(r.value().bytes, bytes);
  EXPECT_EQ(r.value().contentType, "audio/mp4");

  // Quoted boundary, header names in any case, a part without its own type.
  const std::string plain = multipart(
      "WebKitFormBoundaryX", "content-disposition: form-data; name=\"\"; filename=\"a;b.pdf\"", "");
  auto q = readUploadBody("Multipart/Form-Data; boundary=\"WebKitFormBoundaryX\"", plain);
  ASSERT_TRUE(q) << q.error();
  EXPECT_EQ(q.value().bytes, "");
  EXPECT_EQ(q.value().contentType, "application/octet-stream");
}

TEST(StorageUploadBody, MalformedMultipartIsAnError) {
  const std::string type = "multipart/form-data; boundary=B";
  const std::string good = multipart("B", "Content-Disposition: form-data; name=\"\"", "x");
  // Shows that the untouched body is readable, so the failures below come from what was changed.
  ASSERT_TRUE(readUploadBody(type, good));
  // Cutting 12 characters removes the end delimiter, the x and half of the blank line after the
  // headers. The next body is complete but has a cacheControl field and no file; then come a
  // header without a colon and a delimiter followed by other text.
  for (const std::string& body :
       {std::string(), std::string("no delimiter"), good.substr(0, good.size() - 12),
        std::string(
            "--B\r\nContent-Disposition: form-data; name=\"cacheControl\"\r\n\r\n1\r\n--B--"),
        std::string("--B\r\nno colon\r\n\r\nx\r\n--B--"), std::string("--Bjunk")}) {
    EXPECT_FALSE(readUploadBody(type, body)) << body;
  }
  // The body is good, but without a boundary in the type there is nothing to split it by.
  EXPECT_FALSE(readUploadBody("multipart/form-data", good));
}

}  // namespace
}  // namespace rivo::backend
