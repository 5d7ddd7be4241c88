// The briefing's counters: one tile per count key, in the order of the reply.
import { StatCard } from "../../ui/kit";
import { useAppRouter } from "../../ui/app/routing";
import { useTheme } from "../../ui/theme";
import { countTilesOf } from "./vocabulary";

export function CountTiles({ counts }: { counts: Readonly<Record<string, number>> }) {
  const { space } = useTheme();
  const router = useAppRouter();
  const tiles = countTilesOf(counts);
  if (tiles.length === 0) return null;
  return (
    <div role="list" aria-label="Tagesbriefing" style={{ display: "flex", flexWrap: "wrap", gap: space.md }}>
      {tiles.map((tile) => (
        <div role="listitem" key={tile.key} style={{ display: "flex", flex: "1 1 0", minWidth: 160 }}>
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
