// The account deletion's request and its refusal, against a recording fetch.
import { afterEach, describe, expect, it } from "vitest";
import { deleteMyAccount } from "./accountApi";

const original = globalThis.fetch;
afterEach(() => {
  globalThis.fetch = original;
});

function answer(respond: () => Response): { path: string; body: unknown }[] {
  const sent: { path: string; body: unknown }[] = [];
  globalThis.fetch = (async (input: RequestInfo | URL, init?: RequestInit) => {
    const url = new URL(typeof input === "string" ? input : input instanceof URL ? input.toString() : input.url);
    sent.push({ path: url.pathname, body: typeof init?.body === "string" ? (JSON.parse(init.body) as unknown) : undefined });
    return respond();
  }) as typeof fetch;
  return sent;
}

const json = (body: unknown, status = 200) => new Response(JSON.stringify(body), { status, headers: { "Content-Type": "application/json" } });

describe("deleteMyAccount", () => {
  it("calls delete_my_account with no parameters", async () => {
    const sent = answer(() => json(null));
    await deleteMyAccount();
    expect(sent).toEqual([{ path: "/rest/v1/rpc/delete_my_account", body: {} }]);
  });

  it("reads the last owner's refusal in German", async () => {
    answer(() => json({ message: "last_owner", code: "P0001" }, 400));
    await expect(deleteMyAccount()).rejects.toThrow("Du bist der letzte Inhaber deiner Organisation. Bitte zuerst einer anderen Person die Inhaber-Rolle geben.");
  });
});
