// Desktop test page: signs in with the account the test build names (unless a stored session is
// restored) and, once the bootstrap is loaded, reports what it found through "save_download" —
// the one way a page in the window can hand text to the test outside it.
import { useEffect, useRef } from "react";
import { createRoot } from "react-dom/client";
import { invoke } from "../../../ui/shell";
import {
  QueryCacheProvider,
  SessionProvider,
  signInWithPassword,
  useAuthSession,
  useBootstrap,
} from "../../../backend";

const email = import.meta.env.VITE_E2E_EMAIL as string | undefined;
const password = import.meta.env.VITE_E2E_PASSWORD as string | undefined;

function report(state: Record<string, unknown>) {
  void invoke("save_download", { fileName: "pagedata-state.txt", contents: JSON.stringify(state) });
}

function Harness() {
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
  }, [isLoading, session]);

  useEffect(() => {
    if (reported.current || !session || !bootstrap.data) return;
    reported.current = true;
    report({ email: session.user.email, restored: restored.current, organization: bootstrap.data.organization?.name });
  }, [session, bootstrap.data]);

  return <p>{isLoading ? "…" : (session?.user.email ?? "abgemeldet")}</p>;
}

const container = document.getElementById("root");
if (container) {
  createRoot(container).render(
    <QueryCacheProvider>
      <SessionProvider>
        <Harness />
      </SessionProvider>
    </QueryCacheProvider>,
  );
}
