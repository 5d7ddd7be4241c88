import { DEFAULT_ERROR_FALLBACK } from "../../data/errorTranslator";
import { isRecordUnavailable, readFailureReason } from "../../data/readFailure";
import { useTextShades } from "../theme/textShades";
import { useTheme } from "../theme/useTheme";
import { Button } from "./Button";
import { textStyle } from "./style";

export interface ErrorStateProps {
  title?: string;
  description?: string;
  retryLabel?: string;
  onRetry?: () => void;
  /** The failed read's error: a reason it gives beyond the title (no answer, a refusal) is shown too. */
  error?: unknown;
  /**
   * What a read of one record says when there is no such record for this user (none, or one they
   * may not see): that, without a retry, since no retry can help.
   */
  missing?: { title: string; description: string };
}

export function ErrorState({
  title = "Etwas ist schiefgelaufen",
  description,
  retryLabel = "Erneut versuchen",
  onRetry,
  error,
  missing,
}: ErrorStateProps) {
  const { colors, space, type } = useTheme();
  const { dangerText } = useTextShades();
  const absent = missing !== undefined && isRecordUnavailable(error);
  const reason = error === undefined || absent ? null : readFailureReason(error);
  const retry = absent ? undefined : onRetry;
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
      <div style={{ ...textStyle(type.title), color: absent ? colors.fg : dangerText, textAlign: "center" }}>{absent ? missing.title : title}</div>
      {(absent ? missing.description : description) && (
        <div style={{ ...textStyle(type.body), color: colors.fgMuted, textAlign: "center" }}>{absent ? missing.description : description}</div>
      )}
      {reason && reason !== DEFAULT_ERROR_FALLBACK && reason !== description && (
        <div style={{ ...textStyle(type.body), color: colors.fgMuted, textAlign: "center" }}>{reason}</div>
      )}
      {retry && (
        // Full width on a phone, but not a bar across a wide window.
        <div style={{ marginTop: 12, width: "100%", maxWidth: 320, alignSelf: "center" }}>
          <Button label={retryLabel} onPress={retry} variant="secondary" style={{ width: "100%" }} />
        </div>
      )}
    </div>
  );
}
