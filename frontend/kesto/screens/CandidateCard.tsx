// One candidate waiting for review, with the actions to take it over or reject it.
import { Building2, Button, Card, Check, ScoreIndicator, X, singleLine, textStyle } from "../../ui/kit";
import { useTheme } from "../../ui/theme";
import type { KestoCandidate } from "../types";

export interface CandidateCardProps {
  candidate: KestoCandidate;
  canManage: boolean;
  accepting: boolean;
  onAccept: (candidate: KestoCandidate) => void;
  onReject: (candidate: KestoCandidate) => void;
}

export function CandidateCard({ candidate, canManage, accepting, onAccept, onReject }: CandidateCardProps) {
  const { colors, space, type, radius } = useTheme();
  const place = [candidate.city, candidate.website].filter(Boolean).join(" · ");
  return (
    <Card>
      <div data-testid="candidate-card" style={{ display: "flex", flexDirection: "column", gap: space.sm }}>
        <div style={{ display: "flex", alignItems: "center", gap: space.md }}>
          <div
            aria-hidden
            style={{
              width: 36,
              height: 36,
              borderRadius: radius.sm,
              background: colors.bgSunken,
              color: colors.fgMuted,
              display: "flex",
              alignItems: "center",
              justifyContent: "center",
              flexShrink: 0,
            }}
          >
            <Building2 size={18} />
          </div>
          <div style={{ display: "flex", flexDirection: "column", flex: 1, minWidth: 0 }}>
            <span style={{ ...textStyle(type.emphasis), color: colors.fg, ...singleLine }}>{candidate.name ?? "Unbenannt"}</span>
            {place && <span style={{ ...textStyle(type.caption), color: colors.fgMuted, ...singleLine }}>{place}</span>}
          </div>
          {candidate.score !== null && candidate.score !== undefined && <ScoreIndicator score={Math.round(candidate.score)} compact />}
        </div>
        {candidate.score_reason && (
          <p style={{ ...textStyle(type.caption), color: colors.fgMuted, margin: 0 }}>{candidate.score_reason}</p>
        )}
        {canManage && (
          <div style={{ display: "flex", justifyContent: "flex-end", flexWrap: "wrap", gap: space.sm }}>
            <Button label="Ablehnen" icon={X} size="sm" variant="ghost" onPress={() => onReject(candidate)} />
            <Button label="Als Lead übernehmen" icon={Check} size="sm" loading={accepting} onPress={() => onAccept(candidate)} />
          </div>
        )}
      </div>
    </Card>
  );
}
