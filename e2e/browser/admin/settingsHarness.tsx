// Test page for the browser tests: the settings screen with the providers of the root layout, but
// without its admission gate, so an account that belongs to no organization can use it too.
import { createRoot } from "react-dom/client";
import { QueryCacheProvider, SessionProvider, useAuthSession } from "../../../frontend/data";
import { SettingsScreen } from "../../../frontend/admin/settings/SettingsScreen";
import { ToastProvider } from "../../../frontend/ui/kit";
import { ThemeProvider } from "../../../frontend/ui/theme";
import { HarnessSignIn } from "../../support/HarnessSignIn";

function Harness() {
  const { session, isLoading } = useAuthSession();
  if (isLoading) return null;
  return session ? <SettingsScreen /> : <HarnessSignIn />;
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
