// Starts a private instance of the backend stand-in (scripts/backend) in a fresh folder.
import { execFile } from "node:child_process";
import { randomBytes } from "node:crypto";
import { mkdtempSync, rmSync } from "node:fs";
import { tmpdir } from "node:os";
import { join, resolve } from "node:path";
import { promisify } from "node:util";

const run = promisify(execFile);
const SCRIPT = resolve(__dirname, "../../scripts/backend");

export interface BackendInstance {
  /** The instance's folder (`RIVO_BACKEND_DIR` of scripts/backend). */
  dir: string;
  url: string;
  key: string;
  outbox: string;
  captureUrl: string;
  demoPassword: string;
  /** The job runner's control address; only with `RIVO_JOBS_CLOCK=manual`. */
  jobsControlUrl: string;
  stop(): Promise<void>;
}

function parseEnv(text: string): Record<string, string> {
  const values: Record<string, string> = {};
  for (const line of text.split("\n")) {
    const match = /^(?:export\s+)?([A-Z_]+)=(.*)$/.exec(line.trim());
    if (match) values[match[1]!] = match[2]!.replace(/^['"]|['"]$/g, "");
  }
  return values;
}

/** `settings` adds to the environment of scripts/backend (for example the job runner's mail settings). */
export async function startBackend(allowedOrigins: string[], redirects: string[], settings: Record<string, string> = {}): Promise<BackendInstance> {
  const dir = mkdtempSync(join(tmpdir(), "rivo-e2e-backend-"));
  const demoPassword = `e2e-${randomBytes(9).toString("base64url")}`;
  const environment = {
    ...process.env,
    RIVO_BACKEND_DIR: dir,
    RIVO_ALLOWED_ORIGINS: allowedOrigins.join(","),
    RIVO_REDIRECTS: redirects.join(","),
    RIVO_DEMO_PASSWORD: demoPassword,
    // A test instance: the AI analysis stand-in takes scripted answers (capture tests).
    RIVO_CAPTURE_SCRIPT: "true",
    ...settings,
  };
  const stop = async () => {
    await run(SCRIPT, ["stop"], { env: environment }).catch(() => undefined);
    rmSync(dir, { recursive: true, force: true });
  };
  try {
    await run(SCRIPT, ["start"], { env: environment, maxBuffer: 16 * 1024 * 1024 });
    const { stdout } = await run(SCRIPT, ["env"], { env: environment });
    const values = parseEnv(stdout);
    const url = values.RIVO_BACKEND_URL;
    const key = values.RIVO_BACKEND_KEY;
    if (!url || !key) throw new Error(`scripts/backend env gave no address or key:\n${stdout}`);
    return {
      dir,
      url,
      key,
      outbox: values.RIVO_BACKEND_OUTBOX ?? "",
      captureUrl: values.RIVO_CAPTURE_URL ?? "",
      demoPassword,
      jobsControlUrl: values.RIVO_JOBS_CONTROL_URL ?? "",
      stop,
    };
  } catch (error) {
    await stop();
    throw error;
  }
}
