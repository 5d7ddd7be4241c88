// Signs a user in through the real sign-in screen, as a person would.
import { createClient, type SupabaseClient } from "@supabase/supabase-js";
import type { Page } from "playwright-core";
import type { DemoUser, E2eEnv } from "./env";

export async function submitSignIn(page: Page, user: Pick<DemoUser, "email" | "password">): Promise<void> {
  await page.getByLabel("E-Mail", { exact: true }).fill(user.email);
  await page.getByLabel("Passwort", { exact: true }).fill(user.password);
  await page.getByRole("button", { name: "Anmelden" }).click();
}

export async function signInAt(page: Page, origin: string, user: Pick<DemoUser, "email" | "password">): Promise<void> {
  await page.goto(`${origin}/login`);
  await submitSignIn(page, user);
}

/** A new page of `session`, `width` wide, signed in as `user` through the sign-in screen. */
export async function openSignedIn(
  session: { context: { newPage(): Promise<Page> } },
  origin: string,
  user: Pick<DemoUser, "email" | "password">,
  width = 1280,
): Promise<Page> {
  const page = await session.context.newPage();
  await page.setViewportSize({ width, height: 800 });
  await signInAt(page, origin, user);
  await page.waitForURL(/\/home$/, { timeout: 30_000 });
  return page;
}

/** The backend client of the tests themselves, signed in as `user`, to set up and check rows. */
export async function signedInBackend(env: E2eEnv, user: Pick<DemoUser, "email" | "password">): Promise<SupabaseClient> {
  const client = createClient(env.backendUrl, env.backendClientKey, { auth: { persistSession: false, autoRefreshToken: false } });
  const { error } = await client.auth.signInWithPassword(user);
  if (error) throw error;
  return client;
}
