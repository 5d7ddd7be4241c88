// Desktop driver: signs in with the account the test names (unless a stored session is restored)
// and, once the bootstrap is loaded, reports what it found to the test outside the window
// (session.desktop.sh).
import { useEffect, useRef } from "react";
import { createRoot } from "react-dom/client";
import {
  QueryCacheProvider,
  SessionProvider,
  signInWithPassword,
  useAuthSession,
  useBootstrap,
} from "../../../frontend/data";
import { reportToTest, testParam } from "../params";

function report(state: Record<string, unknown>) {
  void reportToTest("pagedata-state.txt", state);
}

function Harness() {
  const email = testParam("email");
  const password = testParam("password");
  const { session, isLoading } = useAuthSession();
  const restored = useRef<boolean | null>(null);
  const bootstrap = useBootstrap(session?.user.id);
  const reported = useRef(false);

  useEffect(() => {
    if (isLoading || restored.current !== null) return;
    restored.current = session !== null;
    if (!session && email && password) {
      signInWithPassword(email, password).catch((error: unknown) =>
        report({ error: error instanceof Error ? error.message : String(error) }),
      );
    }
  }, [isLoading, session, email, password]);

  useEffect(() => {
    if (reported.current || !session || !bootstrap.data) return;
    reported.current = true;
    report({ email: session.user.email, restored: restored.current, organization: bootstrap.data.organization?.name });
  }, [session, bootstrap.data]);

  return <p>{isLoading ? "…" : (session?.user.email ?? "abgemeldet")}</p>;
}

export default function run() {
  const container = document.getElementById("root");
  if (!container) return;
  createRoot(container).render(
    <QueryCacheProvider>
      <SessionProvider>
        <Harness />
      </SessionProvider>
    </QueryCacheProvider>,
  );
}
