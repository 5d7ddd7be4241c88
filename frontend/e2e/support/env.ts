// What the global setup started, handed to every e2e file through Vitest's provide/inject.
import { inject } from "vitest";

export interface DemoUser {
  email: string;
  password: string;
}

export interface E2eEnv {
  pageOrigin: string;
  backendUrl: string;
  backendClientKey: string;
  backendOutbox: string;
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

// Demo accounts of the stand-in's seed (backend/README.md).
export const DEMO_ACCOUNTS = {
  twoWorkspaces: "anna@demo.rivo",
  oneWorkspace: "ben@demo.rivo",
  noWorkspace: "clara@demo.rivo",
  noOrganization: "david@demo.rivo",
  withoutCrmRead: "emil@demo.rivo",
  readOnly: "greta@demo.rivo",
  otherOrganization: "frieda@fremd.rivo",
} as const;

export function demoUser(env: E2eEnv, account: keyof typeof DEMO_ACCOUNTS): DemoUser {
  return { email: DEMO_ACCOUNTS[account], password: env.demoPassword };
}
