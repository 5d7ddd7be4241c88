import { useTextShades } from "../theme/textShades";
import { useTheme } from "../theme/useTheme";
import { Button } from "./Button";
import { textStyle } from "./style";

export interface ErrorStateProps {
  title?: string;
  description?: string;
  retryLabel?: string;
  onRetry?: () => void;
}

export function ErrorState({
  title = "Etwas ist schiefgelaufen",
  description,
  retryLabel = "Erneut versuchen",
  onRetry,
}: ErrorStateProps) {
  const { colors, space, type } = useTheme();
  const { dangerText } = useTextShades();
  return (
    <div
      role="alert"
      style={{
        flex: 1,
        display: "flex",
        flexDirection: "column",
        alignItems: "stretch",
        justifyContent: "center",
        padding: space.xl,
        gap: space.sm,
        boxSizing: "border-box",
      }}
    >
      <div style={{ ...textStyle(type.title), color: dangerText, textAlign: "center" }}>{title}</div>
      {description && <div style={{ ...textStyle(type.body), color: colors.fgMuted, textAlign: "center" }}>{description}</div>}
      {onRetry && (
        // Full width on a phone, but not a bar across a wide window.
        <div style={{ marginTop: 12, width: "100%", maxWidth: 320, alignSelf: "center" }}>
          <Button label={retryLabel} onPress={onRetry} variant="secondary" style={{ width: "100%" }} />
        </div>
      )}
    </div>
  );
}
