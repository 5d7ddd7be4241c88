import { cleanup, fireEvent, render, screen } from "@testing-library/react";
import { afterEach, describe, expect, it, vi } from "vitest";
import type { KestoSettings } from "../types";
import { KestoSettingsSheet, type KestoSettingsSheetProps } from "./KestoSettingsSheet";

afterEach(cleanup);

const stored: KestoSettings = {
  workspace_id: "w1",
  enabled: true,
  default_monthly_budget: 50,
  daily_budget_limit: 5,
  high_quality_threshold: 80,
};

function renderSheet(props: Partial<KestoSettingsSheetProps> = {}) {
  const onSubmit = vi.fn();
  const onRetry = vi.fn();
  render(
    <KestoSettingsSheet
      visible
      currentSettings={stored}
      isSubmitting={false}
      errorMessage={null}
      onSubmit={onSubmit}
      onRetry={onRetry}
      onClose={() => undefined}
      {...props}
    />,
  );
  return { onSubmit, onRetry };
}

const type = (label: string, value: string) => fireEvent.change(screen.getByLabelText(label), { target: { value } });
const save = () => screen.getByRole("button", { name: "Speichern" });

describe("KestoSettingsSheet", () => {
  it("starts from the stored settings and submits what the fields say", () => {
    const { onSubmit } = renderSheet();
    expect((screen.getByLabelText("Monatliches Budget (€)") as HTMLInputElement).value).toBe("50");
    type("Monatliches Budget (€)", "49,5");
    type("Tägliches Limit (€, optional)", "");
    type("Mindest-Score für „heiße\" Treffer (0–100, optional)", "viel");
    fireEvent.click(save());
    expect(onSubmit).toHaveBeenCalledWith({ enabled: true, default_monthly_budget: 49.5, daily_budget_limit: null });
  });

  it("refuses to switch on without a budget above 0", () => {
    const { onSubmit } = renderSheet({ currentSettings: null });
    expect(screen.getByRole("switch").getAttribute("aria-checked")).toBe("false");
    fireEvent.click(screen.getByRole("switch"));
    expect(screen.getByText("Ohne Budget sucht KESTO nicht aktiv.")).toBeTruthy();
    expect((save() as HTMLButtonElement).disabled).toBe(true);
    type("Monatliches Budget (€)", "0");
    expect((save() as HTMLButtonElement).disabled).toBe(true);
    type("Monatliches Budget (€)", "10");
    fireEvent.click(save());
    expect(onSubmit).toHaveBeenCalledWith({ enabled: true, default_monthly_budget: 10, daily_budget_limit: null });
  });

  it("after a failed read shows the failure with a retry, never empty fields to save", () => {
    const { onRetry } = renderSheet({ currentSettings: null, loadState: "failed" });
    expect(screen.queryByLabelText("Monatliches Budget (€)")).toBeNull();
    expect(screen.queryByRole("button", { name: "Speichern" })).toBeNull();
    fireEvent.click(screen.getByRole("button", { name: "Erneut versuchen" }));
    expect(onRetry).toHaveBeenCalled();
  });

  it("shows a failed save in the sheet", () => {
    renderSheet({ errorMessage: "Etwas ist schiefgelaufen. Bitte versuche es erneut." });
    expect(screen.getByRole("alert").textContent).toBe("Etwas ist schiefgelaufen. Bitte versuche es erneut.");
  });
});
