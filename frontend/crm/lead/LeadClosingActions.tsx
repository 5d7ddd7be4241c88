// "Abschluss": win, lose or pause an active lead, or reactivate any other.
import { Button, textStyle } from "../../ui/kit";
import { useTheme } from "../../ui/theme";
import type { LeadStatus } from "../types";
import { closingButtons } from "./leadRules";

export interface LeadClosingActionsProps {
  status: LeadStatus;
  onSetStatus: (status: LeadStatus) => void;
  onLost: () => void;
  isPending: boolean;
}

/** While a status change runs the whole row waits, so no two status writes race. */
export function LeadClosingActions({ status, onSetStatus, onLost, isPending }: LeadClosingActionsProps) {
  const { colors, space, type } = useTheme();
  return (
    <div style={{ display: "flex", flexDirection: "column", gap: space.sm }}>
      <div style={{ ...textStyle(type.caption), color: colors.fgMuted }}>Abschluss</div>
      <div style={{ display: "flex", flexWrap: "wrap", gap: space.sm }}>
        {closingButtons(status).map((button) =>
          button.kind === "lost" ? (
            <Button key="lost" label={button.label} size="sm" variant={button.variant} disabled={isPending} onPress={onLost} />
          ) : (
            <Button
              key={button.status}
              label={button.label}
              size="sm"
              variant={button.variant}
              loading={isPending && button.variant !== "ghost"}
              disabled={isPending}
              onPress={() => onSetStatus(button.status)}
            />
          ),
        )}
      </div>
    </div>
  );
}
