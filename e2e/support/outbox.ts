// The stand-in's outbox: every mail it would have sent, one JSON line each.
import { existsSync, readFileSync } from "node:fs";
import type { E2eEnv } from "./env";

/** The links of the recovery mails sent to `to`, oldest first. */
export function recoveryLinks(env: E2eEnv, to: string): string[] {
  if (!existsSync(env.backendOutbox)) return [];
  return readFileSync(env.backendOutbox, "utf8")
    .split("\n")
    .filter((line) => line.trim() !== "")
    .map((line) => JSON.parse(line) as { to: string; kind: string; link: string })
    .filter((mail) => mail.to === to && mail.kind === "recovery")
    .map((mail) => mail.link);
}
