// A newly signed-up account for a test that changes its password, so no demo user is touched. It
// belongs to no organization.
import type { DemoUser, E2eEnv } from "./env";

export async function signUpFreshAccount(env: E2eEnv, prefix: string): Promise<DemoUser> {
  const user = { email: `${prefix}-${Date.now()}@test.rivo`, password: "erstes-Passwort-1" };
  const answer = await fetch(`${env.backendUrl}/auth/v1/signup`, {
    method: "POST",
    headers: { apikey: env.backendClientKey, "Content-Type": "application/json" },
    body: JSON.stringify(user),
  });
  if (answer.status !== 200) throw new Error(`sign-up of ${user.email} failed: ${answer.status} ${await answer.text()}`);
  return user;
}
