// Web pages, mail and phone links open outside the application.
import { invoke, isDesktopShell } from "../../../data/hostBridge";

export async function openExternal(url: string): Promise<void> {
  if (isDesktopShell()) {
    try {
      await invoke<null>("plugin:opener|open_url", { url });
    } catch (error) {
      throw error instanceof Error ? error : new Error(String(error));
    }
    return;
  }
  if (url.startsWith("tel:")) {
    window.location.href = url;
    return;
  }
  window.open(url, "_blank", "noopener,noreferrer");
}
