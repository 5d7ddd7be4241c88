// The group of screens before sign-in: a stack with a header bar, except on the sign-in screen.
import { Outlet } from "react-router";
import { ArrowLeft, IconButton, Screen, textStyle } from "../../ui/kit";
import { useTheme } from "../../ui/theme";
import { authLayoutRedirect } from "../../ui/app/gates/admission";
import { LoadingScreen } from "../../ui/app/LoadingScreen";
import { goBackOr, Redirect, useSegments } from "../../ui/app/routing";
import { useAuthSession } from "../../data";

const TITLES: Readonly<Record<string, string>> = {
  "forgot-password": "Passwort vergessen",
  "reset-password": "Neues Passwort",
  invite: "Einladung annehmen",
};

export function AuthLayout() {
  const { colors, space, type } = useTheme();
  const { session, isLoading } = useAuthSession();
  const segments = useSegments();
  if (isLoading) return <LoadingScreen />;
  const redirect = authLayoutRedirect(Boolean(session), segments);
  if (redirect) return <Redirect href={redirect} />;
  const title = TITLES[segments[segments.length - 1] ?? ""];
  return (
    <Screen>
      {title && (
        <div style={{ display: "flex", alignItems: "center", gap: space.sm, minHeight: 48, paddingLeft: space.sm, background: colors.bg, flexShrink: 0 }}>
          <IconButton icon={ArrowLeft} variant="ghost" size={32} accessibilityLabel="Zurück" onPress={() => goBackOr("/(auth)/login")} />
          <span role="heading" aria-level={1} style={{ ...textStyle(type.emphasis), color: colors.fg }}>
            {title}
          </span>
        </div>
      )}
      <div style={{ flex: 1, minHeight: 0, display: "flex", flexDirection: "column" }}>
        <Outlet />
      </div>
    </Screen>
  );
}
