// Test page for the browser tests: the settings screen with the providers of the root layout, but
// without its admission gate, so an account that belongs to no organization can use it too.
import { useState } from "react";
import { createRoot } from "react-dom/client";
import { QueryCacheProvider, SessionProvider, signInWithPassword, translateAuthError, useAuthSession } from "../../backend";
import { SettingsScreen } from "../../admin/settings/SettingsScreen";
import { ToastProvider } from "../../ui/kit";
import { ThemeProvider } from "../../ui/theme";

function SignIn() {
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

function Harness() {
  const { session, isLoading } = useAuthSession();
  if (isLoading) return null;
  return session ? <SettingsScreen /> : <SignIn />;
}

const container = document.getElementById("root");
if (container) {
  createRoot(container).render(
    <QueryCacheProvider>
      <SessionProvider>
        <ThemeProvider>
          <ToastProvider>
            <Harness />
          </ToastProvider>
        </ThemeProvider>
      </SessionProvider>
    </QueryCacheProvider>,
  );
}
