// Finding a toast in a component test: by its text, with the tone its left edge shows.
import { waitFor, within } from "@testing-library/react";
import { expect } from "vitest";
import { lightColors } from "../../theme/tokens";
import type { ToastTone } from "../ToastProvider";

const EDGE: Record<ToastTone, string> = { neutral: lightColors.fg, success: lightColors.success, danger: lightColors.danger };

/** Waits for the toast that says exactly `text` and checks its tone; returns it. */
export async function expectToast(text: string, tone: ToastTone): Promise<HTMLElement> {
  const toast = await waitFor(() => {
    const stack = document.querySelector<HTMLElement>("[data-rivo-toasts]");
    if (!stack) throw new Error("no toast stack is shown");
    return within(stack).getByText(text, { exact: true }).closest<HTMLElement>("[role=alert]")!;
  });
  expect(toast).toHaveStyle({ borderLeft: `3px solid ${EDGE[tone]}` });
  return toast;
}
