import { createContext, useCallback, useContext, useEffect, useMemo, useRef, useState, type ReactNode } from "react";
import { createPortal } from "react-dom";
import { useTextShades } from "../theme/textShades";
import { useTheme } from "../theme/useTheme";
import { bareButton, boxShadow, font } from "./style";

export type ToastTone = "neutral" | "success" | "danger";

export interface ToastAction {
  label: string;
  onPress: () => void;
}

export interface ToastApi {
  show: (message: string, tone?: ToastTone, actions?: ToastAction[]) => void;
}

interface ToastItem {
  id: number;
  message: string;
  tone: ToastTone;
  actions?: ToastAction[];
}

export const TOAST_DURATION_MS = 4000;
/** What lies at the window's top edge above the page (the offline banner) sets this to its height. */
export const TOP_INSET_VARIABLE = "--rivo-top-inset";
const TOAST_Z_INDEX = 2000;

const ToastContext = createContext<ToastApi | null>(null);

/** Holds the toast list and shows it at the top of the window, above every overlay. */
export function ToastProvider({ children }: { children?: ReactNode }) {
  const [toasts, setToasts] = useState<ToastItem[]>([]);
  const counter = useRef(0);
  const timers = useRef(new Set<ReturnType<typeof setTimeout>>());

  const remove = useCallback((id: number) => {
    setToasts((list) => (list.some((t) => t.id === id) ? list.filter((t) => t.id !== id) : list));
  }, []);

  const show = useCallback(
    (message: string, tone: ToastTone = "neutral", actions?: ToastAction[]) => {
      const id = counter.current++;
      setToasts((list) => [...list, { id, message, tone, actions }]);
      const timer = setTimeout(() => {
        timers.current.delete(timer);
        remove(id);
      }, TOAST_DURATION_MS);
      timers.current.add(timer);
    },
    [remove],
  );

  useEffect(() => {
    const pending = timers.current;
    return () => {
      for (const timer of pending) clearTimeout(timer);
      pending.clear();
    };
  }, []);

  const api = useMemo<ToastApi>(() => ({ show }), [show]);

  return (
    <ToastContext.Provider value={api}>
      {children}
      {createPortal(<ToastStack toasts={toasts} onRemove={remove} />, document.body)}
    </ToastContext.Provider>
  );
}

function ToastStack({ toasts, onRemove }: { toasts: ToastItem[]; onRemove: (id: number) => void }) {
  const { colors, radius, space, shadow } = useTheme();
  const { accentText } = useTextShades();
  const edge: Record<ToastTone, string> = { neutral: colors.fg, success: colors.success, danger: colors.danger };
  return (
    <div
      data-rivo-toasts=""
      style={{
        position: "fixed",
        // Below a banner at the top edge, so no toast covers it.
        top: `var(${TOP_INSET_VARIABLE}, 0px)`,
        left: 0,
        right: 0,
        paddingTop: "env(safe-area-inset-top, 0px)",
        zIndex: TOAST_Z_INDEX,
        pointerEvents: "none",
        display: "flex",
        justifyContent: "center",
      }}
    >
      <div
        style={{
          width: "100%",
          maxWidth: 480,
          paddingLeft: space.lg,
          paddingRight: space.lg,
          boxSizing: "border-box",
          display: "flex",
          flexDirection: "column",
          gap: 8,
        }}
      >
        {toasts.map((toast) => (
          <div
            key={toast.id}
            role="alert"
            onClick={() => onRemove(toast.id)}
            style={{
              pointerEvents: "auto",
              cursor: "pointer",
              marginTop: 8,
              background: colors.bgElevated,
              borderRadius: radius.md,
              border: `1px solid ${colors.border}`,
              borderLeft: `3px solid ${edge[toast.tone]}`,
              padding: space.md,
              boxShadow: boxShadow(shadow.md),
            }}
          >
            <div style={{ fontSize: 14, lineHeight: "20px", color: colors.fg }}>{toast.message}</div>
            {toast.actions && toast.actions.length > 0 && (
              <div style={{ display: "flex", flexDirection: "row", gap: 16, marginTop: 4 }}>
                {toast.actions.map((action) => (
                  <button
                    key={action.label}
                    type="button"
                    onClick={(e) => {
                      e.stopPropagation();
                      action.onPress();
                      onRemove(toast.id);
                    }}
                    style={{ ...bareButton, color: accentText, ...font("600", 12), lineHeight: "16px" }}
                  >
                    {action.label}
                  </button>
                ))}
              </div>
            )}
          </div>
        ))}
      </div>
    </div>
  );
}

export function useToast(): ToastApi {
  const api = useContext(ToastContext);
  if (!api) throw new Error("useToast muss innerhalb von <ToastProvider> verwendet werden.");
  return api;
}
