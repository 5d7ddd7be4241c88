// The page's outermost screen: deep links, the font gate, the providers and the root stack.
import { useEffect, useState } from "react";
import { Outlet } from "react-router";
import { QueryCacheProvider, SessionProvider } from "../../data";
import { applyGlobalFontFamily, loadInterFonts } from "../fonts";
import { ToastProvider } from "../kit";
import { ThemeProvider, useTheme } from "../theme";
import { AppErrorBoundary } from "./AppErrorBoundary";
import { DesktopUpdateChecker } from "./desktop/DesktopUpdateChecker";
import { useDesktopDeepLinks } from "./desktop/deepLinks";
import { OfflineBanner } from "./OfflineBanner";
import { RefreshFailedBanner } from "./RefreshFailedBanner";

// A face that cannot be loaded must not keep the window blank: the page then starts with the
// fallback faces.
function useFontsReady(): boolean {
  const [ready, setReady] = useState(false);
  useEffect(() => {
    let mounted = true;
    const done = () => {
      if (!mounted) return;
      applyGlobalFontFamily();
      setReady(true);
    };
    loadInterFonts().then(done, done);
    return () => {
      mounted = false;
    };
  }, []);
  return ready;
}

export function RootLayout() {
  useDesktopDeepLinks();
  const fontsReady = useFontsReady();
  // On the theme's background: a white gate would flash before a dark page.
  const { colors } = useTheme();
  if (!fontsReady) return <div data-testid="font-gate" style={{ flex: 1, background: colors.bg }} />;
  return (
    <AppErrorBoundary>
      <QueryCacheProvider>
        <SessionProvider>
          <ThemeProvider>
            <ToastProvider>
              <div style={{ display: "flex", flexDirection: "column", flex: 1, minWidth: 0, height: "100%" }}>
                <OfflineBanner />
                <RefreshFailedBanner />
                <div style={{ flex: 1, minHeight: 0, display: "flex", flexDirection: "column" }}>
                  <Outlet />
                </div>
              </div>
              <DesktopUpdateChecker />
            </ToastProvider>
          </ThemeProvider>
        </SessionProvider>
      </QueryCacheProvider>
    </AppErrorBoundary>
  );
}
