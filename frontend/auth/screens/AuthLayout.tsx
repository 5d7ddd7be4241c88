// The group of screens before sign-in: a stack with a header bar, except on the sign-in screen.
import { Suspense } from "react";
import { Outlet } from "react-router";
import { Screen, textStyle } from "../../ui/kit";
import { useTheme } from "../../ui/theme";
import { chunkComponent } from "../../ui/app/chunks";
import { authLayoutRedirect } from "../../ui/app/gates/admission";
import { LoadingScreen } from "../../ui/app/LoadingScreen";
import { Redirect, useSegments } from "../../ui/app/routing";
import { useAuthSession } from "../../data";

const TITLES: Readonly<Record<string, string>> = {
  "forgot-password": "Passwort vergessen",
  "reset-password": "Neues Passwort",
  invite: "Einladung annehmen",
};

/** Holds the back button's place while its code loads; should it not load, the browser's back remains. */
function BackButtonPlace() {
  return <div style={{ width: 32, height: 32, flexShrink: 0 }} />;
}

const BackButton = chunkComponent<object>(() => import("./AuthBackButton"), BackButtonPlace);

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
        <header style={{ display: "flex", alignItems: "center", gap: space.sm, minHeight: 48, paddingLeft: space.sm, background: colors.bg, flexShrink: 0 }}>
          <Suspense fallback={<BackButtonPlace />}>
            <BackButton />
          </Suspense>
          <span role="heading" aria-level={1} style={{ ...textStyle(type.emphasis), color: colors.fg }}>
            {title}
          </span>
        </header>
      )}
      <main style={{ flex: 1, minHeight: 0, display: "flex", flexDirection: "column" }}>
        <Outlet />
      </main>
    </Screen>
  );
}
