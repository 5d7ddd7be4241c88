// Proof of identity before the account is changed: the current password is checked by signing in
// with it again, which also gives the session the fresh sign-in the account service asks for.
import { signInWithPassword } from "../../data/auth";
import { isWrongCredentials, translateAuthError } from "../../data/authErrors";

export const WRONG_CURRENT_PASSWORD = "Das aktuelle Passwort ist falsch.";

/** Resolves once the password is confirmed; otherwise fails with a German message. */
export async function confirmCurrentPassword(email: string | null | undefined, password: string): Promise<void> {
  if (!email) throw new Error("Für dieses Konto ist keine E-Mail-Adresse bekannt.");
  try {
    await signInWithPassword(email, password);
  } catch (error) {
    throw new Error(isWrongCredentials(error) ? WRONG_CURRENT_PASSWORD : translateAuthError(error));
  }
}
