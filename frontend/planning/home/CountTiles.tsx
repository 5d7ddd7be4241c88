// The briefing's counters: one tile per count key, in the order of the reply.
import { useRef } from "react";
import { StatCard } from "../../ui/kit";
import { useAppRouter } from "../../ui/app/routing";
import { useTheme } from "../../ui/theme";
import { useMeasured } from "../../ui/hooks/useMeasured";
import { countTilesOf } from "./vocabulary";

const TILE_MIN_WIDTH = 160;

/**
 * Tiles in one row: as many as fit at their least width, spread evenly over the rows they need, so
 * five tiles where four fit stand three and two, not four and a lone one.
 */
export function tilesPerRow(count: number, width: number, gap: number, minWidth = TILE_MIN_WIDTH): number {
  if (count <= 0) return 1;
  const fit = Math.max(1, Math.floor((width + gap) / (minWidth + gap)));
  return Math.ceil(count / Math.ceil(count / fit));
}

const clientWidth = (el: HTMLElement) => el.clientWidth;

export function CountTiles({ counts }: { counts: Readonly<Record<string, number>> }) {
  const { space } = useTheme();
  const router = useAppRouter();
  const tiles = countTilesOf(counts);
  const ref = useRef<HTMLDivElement | null>(null);
  const width = useMeasured(ref, clientWidth);
  // Unmeasured (the first layout), every tile may share one row.
  const perRow = width > 0 ? tilesPerRow(tiles.length, width, space.md) : tiles.length;
  if (tiles.length === 0) return null;
  const basis = `calc((100% - ${(perRow - 1) * space.md}px) / ${perRow})`;
  return (
    <div ref={ref} role="list" aria-label="Tagesbriefing" style={{ display: "flex", flexWrap: "wrap", gap: space.md }}>
      {tiles.map((tile) => (
        <div role="listitem" key={tile.key} style={{ display: "flex", flex: `1 1 ${basis}`, minWidth: TILE_MIN_WIDTH }}>
          <StatCard
            icon={tile.icon}
            label={tile.label}
            value={tile.value}
            tone={tile.tone}
            onPress={tile.route ? () => router.push(tile.route as string) : undefined}
          />
        </div>
      ))}
    </div>
  );
}
