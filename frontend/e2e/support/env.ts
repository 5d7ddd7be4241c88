// What the global setup started, handed to every e2e file through Vitest's provide/inject.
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
    rivoE2e: E2eEnv;
  }
}

export function e2eEnv(): E2eEnv {
  return inject("rivoE2e");
}

export function demoUser(env: E2eEnv, account: keyof typeof DEMO_ACCOUNTS): DemoUser {
  return { email: DEMO_ACCOUNTS[account], password: env.demoPassword };
}
