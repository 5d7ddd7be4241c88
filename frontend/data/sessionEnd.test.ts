import { describe, expect, it } from "vitest";
import { ACCOUNT_UNAVAILABLE_TEXT, createSessionEndWatch, refusalCodeOf, SESSION_ENDED_TEXT, SIGNED_OUT_TEXT } from "./sessionEnd";

type Step = ["event", string, boolean] | ["refusal", string] | ["own"];

describe("why a session ended", () => {
  it.each<[string, Step[], string | null]>([
    ["a refresh the server refused", [["event", "INITIAL_SESSION", true], ["refusal", "refresh_token_not_found"], ["event", "SIGNED_OUT", false]], SESSION_ENDED_TEXT],
    ["a rotated token presented too late", [["event", "TOKEN_REFRESHED", true], ["refusal", "refresh_token_already_used"], ["event", "SIGNED_OUT", false]], SESSION_ENDED_TEXT],
    ["a locked account", [["event", "SIGNED_IN", true], ["refusal", "user_banned"], ["event", "SIGNED_OUT", false]], ACCOUNT_UNAVAILABLE_TEXT],
    ["a stored session refused at start, never announced", [["refusal", "session_not_found"], ["event", "SIGNED_OUT", false]], SESSION_ENDED_TEXT],
    ["a sign-out in another window", [["event", "SIGNED_IN", true], ["event", "SIGNED_OUT", false]], SIGNED_OUT_TEXT],
    ["the user's own sign-out", [["event", "SIGNED_IN", true], ["own"], ["event", "SIGNED_OUT", false]], null],
    ["no session at start", [["event", "INITIAL_SESSION", false], ["event", "SIGNED_OUT", false]], null],
    ["a refusal the next refresh made good", [["event", "SIGNED_IN", true], ["refusal", "refresh_token_not_found"], ["event", "TOKEN_REFRESHED", true], ["event", "SIGNED_OUT", false]], SIGNED_OUT_TEXT],
    ["a refusal of another kind", [["event", "SIGNED_IN", true], ["refusal", "over_request_rate_limit"], ["event", "SIGNED_OUT", false]], SIGNED_OUT_TEXT],
  ])("%s", (_, steps, expected) => {
    const watch = createSessionEndWatch();
    for (const step of steps) {
      if (step[0] === "event") watch.noteSession(step[1], step[2]);
      else if (step[0] === "refusal") watch.noteRefusal(step[1]);
      else watch.expectSignOut();
    }
    expect(watch.notice()).toBe(expected);
  });

  it("keeps the notice until the next sign-in, and a failed own sign-out does not silence a later end", () => {
    const watch = createSessionEndWatch();
    watch.noteSession("SIGNED_IN", true);
    const undo = watch.expectSignOut();
    undo();
    watch.noteRefusal("refresh_token_not_found");
    watch.noteSession("SIGNED_OUT", false);
    expect(watch.notice()).toBe(SESSION_ENDED_TEXT);
    watch.noteSession("INITIAL_SESSION", false);
    expect(watch.notice()).toBe(SESSION_ENDED_TEXT);
    watch.noteSession("SIGNED_IN", true);
    expect(watch.notice()).toBeNull();
  });

  it("reads the refusal's code only from answers about a session", async () => {
    const refusal = (status: number, body: unknown) => new Response(JSON.stringify(body), { status, headers: { "Content-Type": "application/json" } });
    const refresh = "https://x.test/auth/v1/token?grant_type=refresh_token";
    expect(await refusalCodeOf(refresh, refusal(400, { error_code: "refresh_token_already_used" }))).toBe("refresh_token_already_used");
    expect(await refusalCodeOf("https://x.test/auth/v1/user", refusal(403, { error_code: "session_not_found" }))).toBe("session_not_found");
    expect(await refusalCodeOf("https://x.test/auth/v1/token?grant_type=password", refusal(400, { error_code: "invalid_credentials" }))).toBeNull();
    expect(await refusalCodeOf(refresh, refusal(503, { error_code: "service_unavailable" }))).toBeNull();
    expect(await refusalCodeOf(refresh, new Response("<html>", { status: 400 }))).toBeNull();
  });
});
