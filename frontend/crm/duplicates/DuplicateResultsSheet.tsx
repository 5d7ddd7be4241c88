// "Möglicherweise schon vorhanden": the records a create flow found before saving, to open one of
// them instead or to create the new one anyway.
import { Button, Sheet, StatusPill, textStyle } from "../../ui/kit";
import { useTextShades } from "../../ui/theme/textShades";
import { useTheme } from "../../ui/theme";
import { matchText } from "./matchLabels";

export interface DuplicateResultsSheetProps<T> {
  visible: boolean;
  candidates: readonly T[];
  candidateLabel: (candidate: T) => string;
  candidateMatchType: (candidate: T) => string;
  /** From 0 to 1. */
  candidateConfidence: (candidate: T) => number;
  /** Whether the candidate can be opened (it names its record); one that cannot offers no "Öffnen". */
  canOpen?: (candidate: T) => boolean;
  onOpenExisting: (candidate: T) => void;
  onCreateAnyway: () => void;
  onCancel: () => void;
  isCreating: boolean;
  /** A failure of "Trotzdem neu anlegen", shown on this sheet. */
  errorMessage?: string | null;
}

const TITLE = "Möglicherweise schon vorhanden";

export function DuplicateResultsSheet<T>({
  visible,
  candidates,
  candidateLabel,
  candidateMatchType,
  candidateConfidence,
  canOpen = () => true,
  onOpenExisting,
  onCreateAnyway,
  onCancel,
  isCreating,
  errorMessage,
}: DuplicateResultsSheetProps<T>) {
  const { colors, radius, space, type } = useTheme();
  const { dangerText } = useTextShades();
  return (
    // While the new record is being created the sheet stays, so its outcome has a place to show.
    <Sheet visible={visible} onClose={() => !isCreating && onCancel()} accessibilityLabel={TITLE}>
      <div style={{ display: "flex", flexDirection: "column", padding: space.lg, gap: space.md }}>
        <h2 style={{ margin: 0, ...textStyle(type.title), color: colors.fg }}>{TITLE}</h2>
        <p style={{ margin: 0, ...textStyle(type.body), color: colors.fgMuted }}>
          Diese Einträge könnten bereits existieren. Öffne einen davon oder lege trotzdem einen neuen an.
        </p>
        <ul aria-label="Mögliche Duplikate" style={{ listStyle: "none", margin: 0, padding: 0, display: "flex", flexDirection: "column", gap: space.sm }}>
          {candidates.map((candidate, index) => {
            const label = candidateLabel(candidate);
            return (
              <li
                key={index}
                style={{
                  display: "flex",
                  alignItems: "center",
                  gap: space.md,
                  padding: space.md,
                  border: `1px solid ${colors.border}`,
                  borderRadius: radius.sm,
                }}
              >
                <div style={{ flex: 1, minWidth: 0, display: "flex", flexDirection: "column", alignItems: "flex-start", gap: 4 }}>
                  <span style={{ ...textStyle(type.label), color: colors.fg, overflowWrap: "anywhere" }}>{label}</span>
                  <StatusPill tone="warning" label={matchText(candidateMatchType(candidate), candidateConfidence(candidate))} />
                </div>
                {canOpen(candidate) && (
                  <Button
                    size="sm"
                    variant="secondary"
                    label="Öffnen"
                    accessibilityLabel={`${label} öffnen`}
                    onPress={() => onOpenExisting(candidate)}
                  />
                )}
              </li>
            );
          })}
        </ul>
        {errorMessage ? (
          <div role="alert" style={{ fontSize: 12, lineHeight: "16px", color: dangerText }}>
            {errorMessage}
          </div>
        ) : null}
        <Button label="Trotzdem neu anlegen" loading={isCreating} disabled={isCreating} onPress={onCreateAnyway} />
        <Button label="Abbrechen" variant="ghost" disabled={isCreating} onPress={onCancel} />
      </div>
    </Sheet>
  );
}
