// The signed-in session, published to the whole interface.
import type { Session } from "@supabase/supabase-js";
import { useIsRestoring } from "@tanstack/react-query";
import { createContext, useContext, useEffect, useRef, useState, type ReactNode } from "react";
import { subscribeAppState } from "./appState";
import { backendClient } from "./client";
import { clearLocalUserData, mustClearLocalData } from "./localReset";
import { markStart } from "./startMarks";

export type AuthSession = Session;

export interface SessionState {
  session: AuthSession | null;
  isLoading: boolean;
}

export function useSession(): SessionState {
  const [state, setState] = useState<SessionState>({ session: null, isLoading: true });
  useEffect(() => {
    let mounted = true;
    const apply = (session: AuthSession | null) => {
      if (mounted) setState({ session, isLoading: false });
    };
    void backendClient.auth.getSession().then(({ data }) => {
      markStart("session-read");
      apply(data.session ?? null);
    });
    const { data } = backendClient.auth.onAuthStateChange((_event, session) => apply(session));
    const stopAppState = subscribeAppState(document, (appState) => {
      // A session ended elsewhere makes the client drop it and announce the sign-out.
      if (appState === "active") void backendClient.auth.getUser();
    });
    return () => {
      mounted = false;
      data.subscription.unsubscribe();
      stopAppState();
    };
  }, []);
  return state;
}

// Whenever the session turns to signed out or to another user, the previous user's data goes
// before any screen sees the new session, so no query of the new user is cleared away with it.
function usePublishedSession(state: SessionState): SessionState {
  const restoring = useIsRestoring();
  const [published, setPublished] = useState<SessionState>(state);
  const lastUserId = useRef<string | null | undefined>(undefined);
  useEffect(() => {
    if (state.isLoading || restoring) return;
    const userId = state.session?.user.id ?? null;
    if (mustClearLocalData(lastUserId.current, userId)) clearLocalUserData();
    lastUserId.current = userId;
    markStart(userId ? "session-published-in" : "session-published-out");
    setPublished(state);
  }, [state, restoring]);
  return published;
}

const SessionContext = createContext<SessionState | null>(null);

export function SessionProvider({ children }: { children: ReactNode }) {
  const state = usePublishedSession(useSession());
  return <SessionContext.Provider value={state}>{children}</SessionContext.Provider>;
}

export function useAuthSession(): SessionState {
  const state = useContext(SessionContext);
  if (!state) throw new Error("useAuthSession muss innerhalb von <SessionProvider> verwendet werden.");
  return state;
}
