import { useState } from "react";
import { useOnlineStatus } from "../../data";
import { useTextShades, useTheme } from "../theme";
import { font, textStyle } from "../kit";
import { useTopInset } from "./topInset";

export const OFFLINE_TEXT = "Offline — zeigt zwischengespeicherte Daten, Bearbeiten ist gerade nicht möglich.";

/** One line above the page while the network is gone; it pushes the page down. */
export function OfflineBanner() {
  const online = useOnlineStatus();
  if (online) return null;
  return <Banner />;
}

function Banner() {
  const { colors, type, space } = useTheme();
  const { onWarning } = useTextShades();
  const [element, setElement] = useState<HTMLDivElement | null>(null);
  useTopInset(element);
  return (
    <div
      ref={setElement}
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
