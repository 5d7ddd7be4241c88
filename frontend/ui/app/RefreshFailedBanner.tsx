// One line above the page while data on screen could not be refreshed: the screens keep showing
// what they hold, and this says so, says why, and offers to try again. Offline the offline banner
// says it already.
import { useQueryClient } from "@tanstack/react-query";
import { useState } from "react";
import { retryFailedReads, useOnlineStatus, useRefreshFailure, type RefreshFailure } from "../../data";
import { Button, textStyle, TriangleAlert } from "../kit";
import { useTheme } from "../theme";
import { useTopInset } from "./topInset";

export const REFRESH_FAILED_TEXT = "Aktualisieren fehlgeschlagen – angezeigt wird der letzte Stand.";

export function RefreshFailedBanner() {
  const online = useOnlineStatus();
  const failure = useRefreshFailure();
  if (!online || !failure) return null;
  return <Banner failure={failure} />;
}

function Banner({ failure }: { failure: RefreshFailure }) {
  const { colors, type, space } = useTheme();
  const client = useQueryClient();
  const [element, setElement] = useState<HTMLDivElement | null>(null);
  useTopInset(element);
  return (
    <div
      ref={setElement}
      role="status"
      style={{
        display: "flex",
        flexWrap: "wrap",
        alignItems: "center",
        justifyContent: "center",
        columnGap: space.md,
        rowGap: space.xs,
        background: `${colors.warning}1F`,
        borderBottom: `1px solid ${colors.warning}66`,
        paddingTop: `calc(env(safe-area-inset-top, 0px) + ${space.xs}px)`,
        paddingBottom: space.xs,
        paddingLeft: space.md,
        paddingRight: space.md,
      }}
    >
      <TriangleAlert size={16} color={colors.warning} aria-hidden="true" style={{ flexShrink: 0 }} />
      <span style={{ ...textStyle(type.caption), color: colors.fg, flex: "0 1 auto", minWidth: 0 }}>
        {REFRESH_FAILED_TEXT} {failure.reason}
      </span>
      <Button size="sm" variant="secondary" label="Erneut versuchen" loading={failure.retrying} onPress={() => void retryFailedReads(client)} />
    </div>
  );
}
