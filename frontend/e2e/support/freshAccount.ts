// A newly signed-up account for a test that changes the account (its password, its membership) or
// ends its sessions, so no demo user that other files use at the same time is touched. It belongs
// to no organization.
import { randomBytes } from "node:crypto";
import type { DemoUser, E2eEnv } from "./env";

export async function signUpFreshAccount(env: E2eEnv, prefix: string): Promise<DemoUser> {
  const user = { email: `${prefix}-${Date.now()}-${randomBytes(3).toString("hex")}@test.rivo`, password: "erstes-Passwort-1" };
  const answer = await fetch(`${env.backendUrl}/auth/v1/signup`, {
    method: "POST",
    headers: { apikey: env.backendClientKey, "Content-Type": "application/json" },
    body: JSON.stringify(user),
  });
  if (answer.status !== 200) throw new Error(`sign-up of ${user.email} failed: ${answer.status} ${await answer.text()}`);
  return user;
}
