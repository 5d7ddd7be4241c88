// What the global setup started, handed to every e2e file through Vitest's provide/inject. Files run
// side by side in worker processes; each worker has a lane of its own (a stand-in with its demo data
// and a page server in front of it), so a file sees only the changes of the files before it in its
// lane, never those of a file running at the same moment.
import { inject } from "vitest";
import { DEMO_ACCOUNTS } from "./demoAccounts";

export { DEMO_ACCOUNTS };

export interface DemoUser {
  email: string;
  password: string;
}

export interface E2eEnv {
  pageOrigin: string;
  backendUrl: string;
  backendClientKey: string;
  backendOutbox: string;
  /** The stand-in's instance folder (its gateway config), for tests that start a gateway of their own. */
  backendDir: string;
  captureUrl: string;
  demoPassword: string;
}

declare module "vitest" {
  export interface ProvidedContext {
    rivoE2eLanes: E2eEnv[];
  }
}

/** The lane of this worker: Vitest numbers the workers running at one moment 1…n, each number once. */
export function e2eEnv(): E2eEnv {
  const lanes = inject("rivoE2eLanes");
  const worker = Number(process.env.VITEST_POOL_ID ?? "1");
  const lane = lanes[(Number.isInteger(worker) && worker > 0 ? worker - 1 : 0) % lanes.length];
  if (!lane) throw new Error("the global setup started no lane");
  return lane;
}

export function demoUser(env: E2eEnv, account: keyof typeof DEMO_ACCOUNTS): DemoUser {
  return { email: DEMO_ACCOUNTS[account], password: env.demoPassword };
}
