// The workspace's KESTO settings: on or off, the monthly budget, a daily limit and the score of a hot
// hit. Its fields start from the stored settings each time it opens; while those could not be read it
// shows the failure with a retry instead of empty fields, which would erase the stored limits.
import { useState } from "react";
import { Button, ErrorState, Input, Sheet, Spinner, textStyle, useWriteGuard } from "../../ui/kit";
import { useTextShades, useTheme } from "../../ui/theme";
import { parsePlainAmount } from "../../ui/money";
import type { KestoSettings, KestoSettingsPatch } from "../types";
import { Toggle } from "./Toggle";

export interface KestoSettingsSheetProps {
  visible: boolean;
  currentSettings: KestoSettings | null;
  /** The stored settings are still being read, or their read failed (then `onRetry` reads again). */
  loadState?: "ready" | "loading" | "failed";
  onRetry?: () => void;
  isSubmitting: boolean;
  errorMessage: string | null;
  /** The save; a promise keeps the sheet busy and open until it settles. */
  onSubmit: (patch: KestoSettingsPatch) => void | Promise<unknown>;
  onClose: () => void;
}

const asText = (value: number | null | undefined) => (value === null || value === undefined ? "" : String(value));

export function KestoSettingsSheet({ visible, loadState = "ready", onRetry, onClose, ...rest }: KestoSettingsSheetProps) {
  const { colors, space } = useTheme();
  // One save at a time; while it runs the sheet stays, so its error line has a place to show.
  const guard = useWriteGuard();
  const close = () => {
    if (!rest.isSubmitting && !guard.running()) onClose();
  };
  return (
    <Sheet visible={visible} onClose={close} accessibilityLabel="KESTO-Einstellungen">
      {loadState === "ready" ? (
        <SettingsForm
          {...rest}
          isSubmitting={rest.isSubmitting || guard.busy}
          onSubmit={(patch) => void guard.run(() => rest.onSubmit(patch))}
        />
      ) : loadState === "loading" ? (
        <div style={{ display: "flex", justifyContent: "center", padding: space["2xl"] }}>
          <Spinner color={colors.accent} label="Einstellungen werden geladen" />
        </div>
      ) : (
        <ErrorState description="KESTO-Einstellungen konnten nicht geladen werden." onRetry={onRetry} />
      )}
    </Sheet>
  );
}

function SettingsForm({
  currentSettings,
  isSubmitting,
  errorMessage,
  onSubmit,
}: Pick<KestoSettingsSheetProps, "currentSettings" | "isSubmitting" | "errorMessage" | "onSubmit">) {
  const { colors, space, type } = useTheme();
  const { dangerText } = useTextShades();
  const [enabled, setEnabled] = useState(currentSettings?.enabled === true);
  const [budget, setBudget] = useState(asText(currentSettings?.default_monthly_budget));
  const [daily, setDaily] = useState(asText(currentSettings?.daily_budget_limit));
  const [threshold, setThreshold] = useState(asText(currentSettings?.high_quality_threshold));
  const parsedBudget = parsePlainAmount(budget);
  const budgetMissing = enabled && (parsedBudget === null || parsedBudget <= 0);

  const submit = () => {
    const patch: KestoSettingsPatch = { enabled, daily_budget_limit: parsePlainAmount(daily) };
    if (parsedBudget !== null) patch.default_monthly_budget = parsedBudget;
    const parsedThreshold = parsePlainAmount(threshold);
    if (parsedThreshold !== null) patch.high_quality_threshold = parsedThreshold;
    onSubmit(patch);
  };

  return (
    <div style={{ display: "flex", flexDirection: "column", padding: space.lg, gap: space.md }}>
      <h2 style={{ margin: 0, ...textStyle(type.title), color: colors.fg }}>KESTO-Einstellungen</h2>
      <Toggle label="KESTO für diesen Arbeitsbereich aktiv" value={enabled} onChange={setEnabled} />
      <Input
        label="Monatliches Budget (€)"
        keyboardType="decimal-pad"
        placeholder="z. B. 50"
        value={budget}
        onChangeText={setBudget}
        errorMessage={budgetMissing ? "Ohne Budget sucht KESTO nicht aktiv." : null}
      />
      <Input label="Tägliches Limit (€, optional)" keyboardType="decimal-pad" placeholder="z. B. 5" value={daily} onChangeText={setDaily} />
      <Input
        label={"Mindest-Score für „heiße\" Treffer (0–100, optional)"}
        keyboardType="number-pad"
        placeholder="z. B. 80"
        value={threshold}
        onChangeText={setThreshold}
      />
      {errorMessage && (
        <div role="alert" style={{ ...textStyle(type.caption), color: dangerText }}>
          {errorMessage}
        </div>
      )}
      <Button label="Speichern" loading={isSubmitting} disabled={isSubmitting || budgetMissing} onPress={submit} />
    </div>
  );
}
