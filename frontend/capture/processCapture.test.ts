import type { SupabaseClient } from "@supabase/supabase-js";
import { describe, expect, it } from "vitest";

import { createAvailabilityCache } from "./availability";
import { processCapture, REQUEST_TOO_LARGE_TEXT, type CaptureDependencies } from "./processCapture";

// A signed-in client whose reads answer nothing (lead linking finds no lead).
const client = {
  auth: { getSession: async () => ({ data: { session: { access_token: "token" } } }) },
  from: () => {
    const query = { select: () => query, eq: () => query, is: () => query, or: () => query, order: () => query, range: async () => ({ data: [], error: null }) };
    return query;
  },
} as unknown as SupabaseClient;

function deps(analysis: () => Response): CaptureDependencies & { sent: string[] } {
  const sent: string[] = [];
  return {
    sent,
    client,
    captureUrl: "http://capture.test/api/public/capture-process",
    availability: createAvailabilityCache(),
    fetch: async (_input, init) => {
      const body = JSON.parse(String(init?.body)) as { ping?: boolean };
      sent.push(body.ping ? "ping" : "analysis");
      return body.ping ? new Response(JSON.stringify({ ok: true })) : analysis();
    },
  };
}

const input = (text: string) => ({ workspaceId: "w1", userId: "u1", text, attachments: [], context: null, referenceDate: new Date(2026, 2, 2, 10) });

describe("processCapture", () => {
  it("tells a capture too large for the gateway instead of handing it to the rules", async () => {
    const tooLarge = deps(() => new Response(JSON.stringify({ code: "request_too_large", message: "request_too_large: the request is larger than the server takes" }), { status: 413 }));
    await expect(processCapture(tooLarge, input("Morgen Hansa anrufen"))).rejects.toThrow(REQUEST_TOO_LARGE_TEXT);
    expect(REQUEST_TOO_LARGE_TEXT).toBe("Die Anfrage ist zu groß. Bitte schränke sie ein und versuche es erneut.");
    expect(tooLarge.sent).toEqual(["ping", "analysis"]);
  });

  it("still hands a text to the rules when the service fails otherwise", async () => {
    const failing = deps(() => new Response(JSON.stringify({ error: "AI_RATE_LIMITED" }), { status: 429 }));
    const result = await processCapture(failing, input("Morgen Hansa anrufen"));
    expect(result.source).toBe("rules");
    expect(result.entries.length).toBeGreaterThan(0);
  });
});
