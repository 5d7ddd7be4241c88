// Desktop driver: the kit preview inside the window. The screenshot script switches what is shown
// with keys: "l" light, "d" dark, "s" the form sheet, "g" the dialog, "t" toasts, "n" no overlay.
import { useEffect, useState } from "react";
import { createRoot } from "react-dom/client";
import { applyGlobalFontFamily, loadInterFonts } from "../../../frontend/ui/fonts";
import { ToastProvider } from "../../../frontend/ui/kit";
import { ThemeProvider } from "../../../frontend/ui/theme/ThemeProvider";
import { useThemeStore } from "../../../frontend/ui/theme/themeStore";
import { KitPreview } from "../../screenshots/kit/KitPreview";

const OVERLAY_KEYS: Record<string, string | null> = { s: "sheet", g: "dialog", t: "toast", n: null };

function DesktopPreview() {
  const [overlay, setOverlay] = useState<string | null>(null);
  useEffect(() => {
    const onKey = (event: KeyboardEvent) => {
      if (event.key === "l") useThemeStore.getState().setMode("light");
      else if (event.key === "d") useThemeStore.getState().setMode("dark");
      else if (event.key in OVERLAY_KEYS) setOverlay(OVERLAY_KEYS[event.key] ?? null);
    };
    window.addEventListener("keydown", onKey);
    return () => window.removeEventListener("keydown", onKey);
  }, []);
  // A fresh instance per overlay, so the toast example shows its toasts again.
  return <KitPreview key={overlay ?? "none"} overlay={overlay} />;
}

export default function run() {
  // The preview scrolls as a page of its own, unlike the application.
  document.body.style.overflow = "auto";
  document.getElementById("root")?.style.setProperty("display", "block");
  useThemeStore.getState().setMode("light");
  void loadInterFonts().then(() => {
    applyGlobalFontFamily();
    const root = document.getElementById("root");
    if (root) {
      createRoot(root).render(
        <ThemeProvider>
          <ToastProvider>
            <DesktopPreview />
          </ToastProvider>
        </ThemeProvider>,
      );
    }
  });
}
