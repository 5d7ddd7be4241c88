// The answers of the stand-in's analysis service, set by the test: each rule matches a capture by
// its kind and text and says what the service answers.
import { expect } from "vitest";
import type { E2eEnv } from "./env";

export async function scriptCapture(env: E2eEnv, rules: unknown[]): Promise<void> {
  const res = await fetch(`${env.backendUrl}/admin/v1/capture-script`, {
    method: "POST",
    headers: { apikey: env.backendClientKey, "content-type": "application/json" },
    body: JSON.stringify({ rules }),
  });
  expect(res.status).toBe(200);
}
