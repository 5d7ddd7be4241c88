// The gate of the signed-in area (app): session, bootstrap and organization membership.
import { Outlet } from "react-router";
import { useAuthSession, useBootstrap, useSyncWorkspaceSelection } from "../../../data";
import { usePushNotificationTapHandler, usePushRegistration } from "../../../communication/notifications";
import { ErrorState, Screen } from "../../kit";
import { LoadingScreen } from "../LoadingScreen";
import { Redirect, useSegments } from "../routing";
import { admissionDecision } from "./admission";

export function AdmissionGate() {
  const { session, isLoading } = useAuthSession();
  const segments = useSegments();
  const userId = session?.user.id;
  const bootstrap = useBootstrap(userId);
  useSyncWorkspaceSelection(bootstrap.data);
  usePushRegistration(userId);
  usePushNotificationTapHandler();

  const decision = admissionDecision({
    sessionLoading: isLoading,
    hasSession: Boolean(session),
    bootstrap: bootstrap.data,
    bootstrapFailed: bootstrap.isError,
    segments,
  });
  switch (decision.kind) {
    case "loading":
      return <LoadingScreen />;
    case "redirect":
      return <Redirect href={decision.to} />;
    case "error":
      return (
        <Screen style={{ justifyContent: "center", padding: 24 }}>
          <ErrorState
            description="Deine Konto- und Workspace-Daten konnten nicht geladen werden."
            onRetry={() => void bootstrap.refetch()}
          />
        </Screen>
      );
    case "stack":
      return <Outlet />;
  }
}
