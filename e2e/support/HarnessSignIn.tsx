// The bare sign-in form of the test pages: no screen around it, errors in German as the app shows them.
import { useState } from "react";
import { signInWithPassword, translateAuthError } from "../../frontend/data";

export function HarnessSignIn() {
  const [email, setEmail] = useState("");
  const [password, setPassword] = useState("");
  const [error, setError] = useState("");
  return (
    <form
      onSubmit={(event) => {
        event.preventDefault();
        setError("");
        signInWithPassword(email.trim(), password).catch((e: unknown) => setError(translateAuthError(e)));
      }}
    >
      <input aria-label="E-Mail" value={email} onChange={(e) => setEmail(e.target.value)} />
      <input aria-label="Passwort" type="password" value={password} onChange={(e) => setPassword(e.target.value)} />
      <button type="submit">Anmelden</button>
      <p data-testid="sign-in-error">{error}</p>
    </form>
  );
}
