// Saving an export: into the Downloads folder through the desktop host, else as a browser download.
import { invoke, isDesktopShell } from "../../data/hostBridge";

export const BLOB_RELEASE_MS = 10_000;

/** The saved file's full path (desktop host) or the file name (browser). */
export async function downloadCsv(fileName: string, text: string): Promise<string> {
  if (isDesktopShell()) {
    const path = await invoke<string>("save_download", { fileName, contents: text });
    // Showing the file in the file manager is a courtesy; the file is saved either way.
    await invoke("plugin:opener|reveal_item_in_dir", { paths: [path] }).catch(() => undefined);
    return path;
  }
  const url = URL.createObjectURL(new Blob([text], { type: "text/csv;charset=utf-8" }));
  const link = document.createElement("a");
  link.href = url;
  link.download = fileName;
  link.style.display = "none";
  document.body.appendChild(link);
  try {
    link.click();
  } finally {
    link.remove();
    setTimeout(() => URL.revokeObjectURL(url), BLOB_RELEASE_MS);
  }
  return fileName;
}
