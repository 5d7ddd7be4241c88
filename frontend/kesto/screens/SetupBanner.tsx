// The hint above the KESTO screen while the feature is not set up or switched off. The whole box
// may be clicked; its "Einrichten" button is the one control of it (for the keyboard and screen
// readers too), so a press opens the settings once, never twice through the box around it.
import type { MouseEvent } from "react";
import { Button, textStyle, TriangleAlert } from "../../ui/kit";
import { tint, useTheme } from "../../ui/theme";

export interface SetupBannerProps {
  neverSetUp: boolean;
  wide: boolean;
  onPress: () => void;
}

export function SetupBanner({ neverSetUp, wide, onPress }: SetupBannerProps) {
  const { colors, space, type, radius } = useTheme();
  // A press of the button has opened the settings already; the box around it must not again.
  const keepToButton = (event: MouseEvent) => event.stopPropagation();
  return (
    <div
      data-testid="kesto-setup-banner"
      onClick={onPress}
      style={{
        display: "flex",
        flexDirection: wide ? "row" : "column",
        alignItems: wide ? "center" : "flex-start",
        gap: space.md,
        padding: space.md,
        borderRadius: radius.md,
        border: `1px solid ${tint(colors.warning, "55")}`,
        background: tint(colors.warning, "14"),
        cursor: "pointer",
      }}
    >
      <div style={{ display: "flex", alignItems: "flex-start", gap: space.md, flex: 1, minWidth: 0 }}>
        <span style={{ color: colors.warning, flexShrink: 0, display: "flex" }}>
          <TriangleAlert size={20} />
        </span>
        <div style={{ display: "flex", flexDirection: "column", gap: 2, flex: 1, minWidth: 0 }}>
          <span style={{ ...textStyle(type.label), color: colors.fg }}>
            {neverSetUp ? "KESTO wurde für diesen Arbeitsbereich noch nie eingerichtet" : "KESTO ist noch nicht aktiv"}
          </span>
          <span style={{ ...textStyle(type.caption), color: colors.fgMuted }}>
            Aktivieren und Monatsbudget festlegen – danach sucht KESTO selbstständig.
          </span>
        </div>
      </div>
      <span onClick={keepToButton} style={{ display: "flex" }}>
        <Button label="Einrichten" size="sm" variant="secondary" onPress={onPress} />
      </span>
    </div>
  );
}
