// The analysis flow of quick capture against the stand-in of the AI service: answered by the
// service, by the page's rules when the service is down, and a refusal of a capture with an
// attachment, whose uploads are removed again.
import type { SupabaseClient } from "@supabase/supabase-js";
import { afterAll, beforeAll, describe, expect, it } from "vitest";

// The flow's own modules, not the feature's index, which also builds the page's backend client.
import { createAvailabilityCache } from "../../../frontend/capture/availability";
import { processCapture, type CaptureDependencies } from "../../../frontend/capture/processCapture";
import { CAPTURE_BUCKET } from "../../../frontend/capture/uploadPath";
import { demoUser, e2eEnv } from "../../support/env";
import { freePort } from "../../support/pageServer";
import { signedInBackend } from "../../support/signIn";
import { scriptCapture } from "../../support/captureScript";

const env = e2eEnv();
const NOW = new Date(2026, 2, 2, 10, 0, 0, 0);
let client: SupabaseClient;
let workspaceId: string;
let userId: string;

function deps(captureUrl: string, sentPaths: string[] = []): CaptureDependencies {
  return {
    client,
    captureUrl,
    availability: createAvailabilityCache(),
    readBytes: async () => new Blob(["%PDF-1.4 Angebot"], { type: "application/pdf" }),
    // Records the paths the analysis names, so the test can look for them afterwards.
    fetch: async (input, init) => {
      const body = JSON.parse(String(init?.body)) as { files?: { path: string }[] };
      for (const f of body.files ?? []) sentPaths.push(f.path);
      return fetch(input, init);
    },
  };
}

const input = (text: string, attachments: Parameters<typeof processCapture>[1]["attachments"] = []) => ({
  workspaceId,
  userId,
  text,
  attachments,
  context: null,
  referenceDate: NOW,
});

beforeAll(async () => {
  client = await signedInBackend(env, demoUser(env, "oneWorkspace"));
  const { data } = await client.auth.getUser();
  userId = data.user!.id;
  const { data: rows, error } = await client.from("workspace_members").select("workspace_id").eq("user_id", userId).limit(1);
  expect(error).toBeNull();
  workspaceId = (rows as { workspace_id: string }[])[0]!.workspace_id;
});

afterAll(async () => {
  await scriptCapture(env, []);
});

describe("processCapture against the analysis service", () => {
  it("takes the service's entries when it answers", async () => {
    const stages: string[] = [];
    const result = await processCapture(deps(env.captureUrl), { ...input("Angebot an Hansa schicken. Idee: Newsletter"), onProgress: (s) => stages.push(s) });
    expect(result).toMatchObject({ source: "ai", summary: "2 Einträge erkannt", uploadedPaths: [] });
    expect(result.entries.map((e) => [e.type, e.title])).toEqual([
      ["task", "Angebot an Hansa schicken"],
      ["idea", "Idee: Newsletter"],
    ]);
    expect(stages).toEqual(["analyze", "match"]);
  });

  it("falls back to the page's rules when the service cannot be reached", async () => {
    const closed = `http://127.0.0.1:${await freePort()}/api/public/capture-process`;
    const result = await processCapture(deps(closed), input("Angebot an Hansa schicken"));
    expect(result.source).toBe("rules");
    expect(result).not.toHaveProperty("summary");
    expect(result.entries.map((e) => [e.type, e.title])).toEqual([["task", "Angebot an Hansa schicken"]]);
  });

  it("removes the uploads of a capture the service refuses and shows the code's text", async () => {
    await scriptCapture(env, [{ on: "file", contains: "angebot", status: 402, json: { error: "AI_CREDITS_EXHAUSTED" } }]);
    const sent: string[] = [];
    const attachment = { id: "a1", kind: "document" as const, uri: "memory:angebot", name: "Angebot.pdf", mimeType: "application/pdf" };
    await expect(processCapture(deps(env.captureUrl, sent), input("", [attachment]))).rejects.toThrow(
      "Das KI-Guthaben ist aufgebraucht. Bitte in Lovable aufladen.",
    );
    expect(sent).toHaveLength(1);
    expect(sent[0]).toMatch(new RegExp(`^${workspaceId}/${userId}/[0-9a-z]+-[0-9a-z]{8}\\.pdf$`));
    const { error } = await client.storage.from(CAPTURE_BUCKET).createSignedUrl(sent[0]!, 60);
    expect(error?.message).toMatch(/not found/i);
  });
});
