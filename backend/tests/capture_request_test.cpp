/*
 * Checks two parsers and a matcher: one turns a request body into a ping or an analysis, the other
 * turns a JSON script into rules, and the matcher picks the rule that answers a request. The
 * matching tests build their requests directly as structs, so they do not depend on the body
 * parser. Both parsers return a result that holds either a value or an error, so the tests check
 * it before they read either side.
 */
#include "capture_request.h"

#include <gtest/gtest.h>

#include "capture_script.h"

namespace rivo::backend {
namespace {

const std::string kWs = "20000000-0000-4000-8000-000000000001";

// The fields are pasted in behind the files array and must bring their own leading comma:
// `,"now":12` ends the body as `"files":[],"now":12}`. That keeps the rest valid, so only the
// added field can be the cause of a refusal.
std::string analysis(const std::string& fields) {
  return R"({"workspace_id":")" + kWs + R"(","text":"Hallo","files":[])" + fields + "}";
}

TEST(CaptureRequest, ReadsPingAndAnalysis) {
  auto ping = parseCaptureRequest(R"({"ping": true})");
  ASSERT_TRUE(ping);
  EXPECT_TRUE(ping.value().ping);

  auto full = parseCaptureRequest(
      R"({"workspace_id":"20000000-0000-4000-8000-00000000000A","text":"  x ","files":[)"
      R"({"path":"a/b/c.pdf","name":"c.pdf","mimeType":"application/pdf","kind":"document"}],)"
      R"("context":null,"now":"2026-03-02T09:00:00.000Z","timezone":"Europe/Berlin"})");
  ASSERT_TRUE(full);
  const auto& r = full.value();
  EXPECT_FALSE(r.ping);
  // The id was sent with a capital A and comes back in lower case, so two spellings of one
  // workspace compare equal.
  EXPECT_EQ(r.workspaceId, "20000000-0000-4000-8000-00000000000a");
  EXPECT_EQ(r.text, "  x ");  // untrimmed, as typed
  ASSERT_EQ(r.files.size(), 1u);
  EXPECT_EQ(r.files[0].kind, "document");
}

TEST(CaptureRequest, RefusesMisshapenBodiesAsBadRequest) {
  // A false ping does not count as a ping, and without the analysis fields it is no analysis
  // either. The last body is well-formed JSON, but 100 arrays deep.
  const std::vector<std::string> bodies = {
      "",
      "not json",
      "[]",
      R"({"ping": false})",
      R"({"workspace_id":"nope","text":"x","files":[]})",
      R"({"workspace_id":")" + kWs + R"(","files":[]})",
      R"({"workspace_id":")" + kWs + R"(","text":5,"files":[]})",
      R"({"workspace_id":")" + kWs + R"(","text":"x"})",
      R"({"workspace_id":")" + kWs +
          R"(","text":"x","files":[{"path":"","name":"a","mimeType":"x/y","kind":"document"}]})",
      R"({"workspace_id":")" + kWs +
          R"(","text":"x","files":[{"path":"p","name":"a","mimeType":"x/y","kind":"video"}]})",
      R"({"workspace_id":")" + kWs + R"(","text":"x","files":["p"]})",
      analysis(R"(,"context":"Termin")"),
      analysis(R"(,"now":12)"),
      std::string(100, '[') + std::string(100, ']'),
  };
  for (const auto& body : bodies) {
    auto parsed = parseCaptureRequest(body);
    ASSERT_FALSE(parsed) << body;
    EXPECT_EQ(parsed.error().code, "BAD_REQUEST") << body;
    EXPECT_EQ(parsed.error().status, 400) << body;
  }
}

TEST(CaptureRequest, BlankTextIsOnlyWhitespace) {
  EXPECT_TRUE(isBlankText(""));
  EXPECT_TRUE(isBlankText(" \t\r\n"));
  EXPECT_FALSE(isBlankText(" . "));
}

// Leaves workspaceId at its default, since the matching under test goes by ping, text and files.
CaptureRequest request(const std::string& text, std::vector<CaptureFileRef> files = {},
                       bool ping = false) {
  CaptureRequest r;
  r.ping = ping;
  r.text = text;
  r.files = std::move(files);
  return r;
}

TEST(CaptureScript, FirstMatchingRuleAnswers) {
  // Rule order matters: the narrower text rule stands before the one without "contains", which
  // would otherwise answer its requests too. A rule without a status answers 200.
  auto rules = parseCaptureScript(nlohmann::json::parse(R"({"rules": [
    {"on": "ping", "status": 503, "json": {"ok": false}},
    {"on": "file", "contains": "GROSS", "status": 413, "json": {"error": "FILES_TOO_LARGE"}},
    {"on": "audio", "status": 200, "body": "<html>", "content_type": "text/html"},
    {"on": "text", "contains": "Langsam", "delay_ms": 50, "json": {"entries": []}},
    {"on": "text", "json": {"entries": [], "summary": "immer"}}
  ]})"));
  ASSERT_TRUE(rules) << rules.error();
  const auto& list = rules.value();
  struct Case {
    CaptureRequest request;
    int status;  // 0: no rule
    std::string body;
  };
  const CaptureFileRef big{"p", "ganz-gross.pdf", "application/pdf", "document"};
  const CaptureFileRef voice{"q", "Sprachnotiz.webm", "audio/webm", "audio"};
  // The second request fits both the file and the audio rule, and the file rule wins because it
  // comes first. "GROSS" finds "ganz-gross.pdf" and "Langsam" finds "langsam", so "contains"
  // ignores case.
  const std::vector<Case> cases = {
      {request("", {}, true), 503, R"({"ok":false})"},
      {request("x", {big, voice}), 413, R"({"error":"FILES_TOO_LARGE"})"},
      {request("x", {voice}), 200, "<html>"},
      {request("ganz langsam bitte"), 200, R"({"entries":[]})"},
      {request("sonst"), 200, R"({"entries":[],"summary":"immer"})"},
  };
  for (const auto& c : cases) {
    const auto* rule = matchCaptureScript(list, c.request);
    ASSERT_TRUE(rule) << c.request.text;
    EXPECT_EQ(rule->answer.status, c.status);
    // A "json" answer is written out again without spaces, while a "body" answer is passed on as
    // it stands.
    EXPECT_EQ(rule->answer.body, c.body);
  }
  // Matching only reports the delay; the waiting is done separately by CaptureScript::wait.
  EXPECT_EQ(matchCaptureScript(list, request("langsam"))->delay.count(), 50);
  // A ping rule never answers an analysis, and an analysis rule never a ping.
  auto pingOnly =
      parseCaptureScript(nlohmann::json::parse(R"({"rules":[{"on":"text","json":1}]})"));
  ASSERT_TRUE(pingOnly);
  EXPECT_EQ(matchCaptureScript(pingOnly.value(), request("", {}, true)), nullptr);
}

TEST(CaptureScript, RefusesBadRules) {
  // A rule needs exactly one of "json" and "body". 600001 ms is one millisecond over ten minutes,
  // and a line break in the content type would split the response header.
  const std::vector<std::string> bodies = {
      R"({})",
      R"({"rules": {}})",
      R"({"rules": [{"on": "never", "json": 1}]})",
      R"({"rules": [{"on": "text"}]})",
      R"({"rules": [{"on": "text", "json": 1, "body": "x"}]})",
      R"({"rules": [{"on": "text", "json": 1, "status": 99}]})",
      R"({"rules": [{"on": "text", "json": 1, "status": "x"}]})",
      R"({"rules": [{"on": "text", "json": 1, "delay_ms": 600001}]})",
      R"({"rules": [{"on": "text", "body": "x", "content_type": "bad\r\ntype"}]})",
  };
  for (const auto& body : bodies)
    EXPECT_FALSE(parseCaptureScript(nlohmann::json::parse(body))) << body;
}

TEST(CaptureScript, DelayEndsWhenTheServiceStops) {
  CaptureScript script;
  // True means the full delay passed, false that stop() cut it short. Here stop() comes before the
  // second wait, so it has to be remembered and not merely wake those already waiting.
  EXPECT_TRUE(script.wait(std::chrono::milliseconds(1)));
  script.stop();
  // Would otherwise wait ten minutes.
  EXPECT_FALSE(script.wait(std::chrono::minutes(10)));
}

}  // namespace
}  // namespace rivo::backend
