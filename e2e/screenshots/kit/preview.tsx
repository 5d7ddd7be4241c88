// Entry of the kit preview page (served by the Vite dev server for screenshots only).
import { createRoot } from "react-dom/client";
import { applyGlobalFontFamily, loadInterFonts } from "../../../frontend/ui/fonts";
import { ToastProvider } from "../../../frontend/ui/kit";
import { ThemeProvider } from "../../../frontend/ui/theme/ThemeProvider";
import { useThemeStore, type ThemeMode } from "../../../frontend/ui/theme/themeStore";
import { KitPreview } from "./KitPreview";

const params = new URLSearchParams(window.location.search);
const mode = params.get("theme");
if (mode === "light" || mode === "dark" || mode === "system") useThemeStore.getState().setMode(mode as ThemeMode);

void loadInterFonts().then(() => {
  applyGlobalFontFamily();
  const root = document.getElementById("root");
  if (!root) return;
  createRoot(root).render(
    <ThemeProvider>
      <ToastProvider>
        <KitPreview overlay={params.get("overlay")} />
      </ToastProvider>
    </ThemeProvider>,
  );
  document.body.dataset.ready = "true";
});
