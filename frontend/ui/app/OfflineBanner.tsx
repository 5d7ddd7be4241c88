import { useOnlineStatus } from "../../backend";
import { useTextShades, useTheme } from "../theme";
import { font, textStyle } from "../kit/style";

export const OFFLINE_TEXT = "Offline — zeigt zwischengespeicherte Daten, Bearbeiten ist gerade nicht möglich.";

/** One line above the page while the network is gone; it pushes the page down. */
export function OfflineBanner() {
  const online = useOnlineStatus();
  const { colors, type, space } = useTheme();
  const { onWarning } = useTextShades();
  if (online) return null;
  return (
    <div
      role="alert"
      style={{
        background: colors.warning,
        color: onWarning,
        ...textStyle(type.caption),
        ...font("500", type.caption.fontSize),
        textAlign: "center",
        paddingTop: `calc(env(safe-area-inset-top, 0px) + ${space.xs}px)`,
        paddingBottom: space.xs,
        paddingLeft: space.md,
        paddingRight: space.md,
      }}
    >
      {OFFLINE_TEXT}
    </div>
  );
}
