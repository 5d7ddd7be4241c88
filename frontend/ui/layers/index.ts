export { useLayer, type UseLayerOptions } from "./useLayer";
export { registerLayer, TABBABLE, topLayer, type LayerKind, type LayerOptions } from "./escapeLayers";
