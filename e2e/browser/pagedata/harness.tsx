// Test page for the browser tests: mounts the backend layer's providers the way the root layout
// does and shows their state in plain elements.
import { useState } from "react";
import { createRoot } from "react-dom/client";
import {
  exchangeRecoveryCode,
  QueryCacheProvider,
  requestPasswordReset,
  SessionProvider,
  setRouteReplacer,
  translateAuthError,
  useActiveWorkspace,
  useAuthSession,
  useOnlineStatus,
  usePermission,
  useSignOut,
  useSyncWorkspaceSelection,
} from "../../../frontend/data";
import { backendClient } from "../../../frontend/data/client";
import { HarnessSignIn } from "../../support/HarnessSignIn";

// A database-function call on demand, to watch the offline answer from the browser.
function CallFunction() {
  const [answer, setAnswer] = useState("");
  return (
    <div>
      <button
        type="button"
        onClick={async () => {
          const { error } = await backendClient.rpc("unregister_push_token", { p_token: "e2e-none" });
          setAnswer(error ? `${error.code ?? ""}|${error.message}` : "ok");
        }}
      >
        Funktion aufrufen
      </button>
      <p data-testid="rpc-answer">{answer}</p>
    </div>
  );
}

// Password recovery: ask for the mail, then exchange the code of its link.
function Recovery() {
  const [email, setEmail] = useState("");
  const [code, setCode] = useState("");
  const [answer, setAnswer] = useState("");
  const run = (work: () => Promise<void>, done: string) =>
    work().then(
      () => setAnswer(done),
      (e: unknown) => setAnswer(`error:${translateAuthError(e)}`),
    );
  return (
    <div>
      <input aria-label="Wiederherstellung E-Mail" value={email} onChange={(e) => setEmail(e.target.value)} />
      <button type="button" onClick={() => run(() => requestPasswordReset(email.trim()), "sent")}>
        Link senden
      </button>
      <input aria-label="Code" value={code} onChange={(e) => setCode(e.target.value)} />
      <button type="button" onClick={() => run(() => exchangeRecoveryCode(code.trim()), "exchanged")}>
        Code einlösen
      </button>
      <p data-testid="recovery-answer">{answer}</p>
    </div>
  );
}

function Workspace({ userId }: { userId: string }) {
  const state = useActiveWorkspace(userId);
  useSyncWorkspaceSelection(state.data);
  const crmRead = usePermission("crm.read");
  const signOut = useSignOut();
  const bootstrap = state.data
    ? `loaded:${state.data.organization?.name ?? "-"}`
    : state.error
      ? `error:${state.error.message}`
      : "pending";
  return (
    <div>
      <p data-testid="bootstrap">{bootstrap}</p>
      <p data-testid="members">{state.memberWorkspaces.map((w) => w.name).join(",")}</p>
      <p data-testid="selection">{String(state.selectedWorkspaceId)}</p>
      <p data-testid="crm-read">{String(crmRead)}</p>
      <button type="button" onClick={() => signOut.mutate()}>
        Abmelden
      </button>
    </div>
  );
}

function Harness() {
  const { session, isLoading } = useAuthSession();
  const online = useOnlineStatus();
  return (
    <main>
      <p data-testid="online">{String(online)}</p>
      <p data-testid="session">{isLoading ? "loading" : (session?.user.email ?? "signed-out")}</p>
      {!isLoading && !session && <HarnessSignIn />}
      {session && <Workspace userId={session.user.id} />}
      <CallFunction />
      <Recovery />
    </main>
  );
}

setRouteReplacer((path) => document.body.setAttribute("data-route", path));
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
