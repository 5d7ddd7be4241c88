// The overlay at the right edge of wide windows that shows an opened lead.
import { Suspense, useEffect, useRef } from "react";
import { useLocation } from "react-router";
import { bareButton, boxShadow, HitSlop, X } from "../../kit";
import { useLayer } from "../../layers/useLayer";
import { useTheme } from "../../theme";
import { LoadingScreen } from "../LoadingScreen";
import { detailPanelScreens } from "./detailPanelScreens";
import { useDetailPanelStore } from "./stores";

export function DetailPanel() {
  const { colors, radius, shadow } = useTheme();
  const target = useDetailPanelStore((s) => s.target);
  const close = useDetailPanelStore((s) => s.close);
  const { pathname } = useLocation();
  const lastPathname = useRef(pathname);

  // Any route change closes the panel; the first render closes nothing.
  useEffect(() => {
    if (lastPathname.current !== pathname) {
      lastPathname.current = pathname;
      close();
    }
  }, [pathname, close]);

  useLayer({ active: target !== null, kind: "panel", onEscape: close });

  if (!target) return null;
  const Body = detailPanelScreens[target.kind];
  return (
    <aside
      aria-label="Detailansicht"
      style={{
        position: "absolute",
        top: 0,
        right: 0,
        bottom: 0,
        width: 480,
        maxWidth: "100%",
        background: colors.bg,
        borderLeft: `1px solid ${colors.border}`,
        boxShadow: boxShadow(shadow.lg),
        display: "flex",
        flexDirection: "column",
        zIndex: 50,
      }}
    >
      <div
        style={{
          height: 48,
          flexShrink: 0,
          borderBottom: `1px solid ${colors.border}`,
          display: "flex",
          alignItems: "center",
          justifyContent: "flex-end",
          paddingRight: 8,
        }}
      >
        <button
          type="button"
          className="rivo-focusable"
          aria-label="Panel schließen"
          onClick={close}
          style={{
            ...bareButton,
            width: 32,
            height: 32,
            borderRadius: radius.sm,
            background: colors.bgSunken,
            display: "flex",
            alignItems: "center",
            justifyContent: "center",
          }}
        >
          <HitSlop vertical={8} horizontal={8} />
          <X size={16} color={colors.fgMuted} aria-hidden="true" />
        </button>
      </div>
      <div style={{ flex: 1, minHeight: 0, overflowY: "auto" }}>
        {Body ? (
          <Suspense fallback={<LoadingScreen />}>
            <Body id={target.id} onClose={close} />
          </Suspense>
        ) : null}
      </div>
    </aside>
  );
}
