import { afterEach, describe, expect, it, vi } from "vitest";
import { backendClient, OFFLINE_ERROR_MESSAGE } from "../data";
import { acceptInvitation, translateInvitationError } from "./invitationApi";

afterEach(() => vi.restoreAllMocks());

function answer(data: unknown, error: { message: string } | null = null) {
  // The client's builder is awaited; a resolved value of the same shape stands in for it.
  vi.spyOn(backendClient, "rpc").mockReturnValue(Promise.resolve({ data, error }) as never);
}

describe("acceptInvitation", () => {
  it("calls accept_invitation with the code and returns the answer", async () => {
    answer({ ok: true });
    await expect(acceptInvitation("DEMO-1")).resolves.toEqual({ ok: true });
    expect(backendClient.rpc).toHaveBeenCalledWith("accept_invitation", { _token: "DEMO-1" });
  });

  it.each([
    ["a null answer", null, null, "Unerwartete Antwort vom Server."],
    ["an answer without ok", { fine: true }, null, "Unerwartete Antwort vom Server."],
    ["ok false with a code", { ok: false, error: "invitation_expired" }, null, "Diese Einladung ist abgelaufen. Bitte fordere eine neue an."],
    ["ok false without code", { ok: false }, null, "Die Einladung konnte nicht eingelöst werden."],
    ["a backend error naming a code", null, { message: "failed: email_mismatch here" }, translateInvitationError("email_mismatch")],
    ["the offline answer", null, { message: OFFLINE_ERROR_MESSAGE }, OFFLINE_ERROR_MESSAGE],
  ])("%s", async (_name, data, error, message) => {
    answer(data, error);
    await expect(acceptInvitation("X")).rejects.toThrow(message);
  });
});

describe("translateInvitationError", () => {
  it.each([
    ["not_authenticated", "Du musst angemeldet sein, um eine Einladung anzunehmen."],
    ["invitation_not_found", "Diese Einladung wurde nicht gefunden."],
    ["invitation_accepted", "Diese Einladung wurde bereits eingelöst."],
    ["invitation_revoked", "Diese Einladung wurde zurückgezogen."],
    ["over_request_rate_limit", "Zu viele Versuche. Bitte warte einen Moment und versuche es erneut."],
    ["etwas anderes", "Die Einladung konnte nicht eingelöst werden."],
  ])("%s", (code, text) => {
    expect(translateInvitationError(code)).toBe(text);
  });
});
