object Form1: TForm1
  object XButton: TButton
    OnContextPopup = Unbound
    OnDragDrop = Unbound
    OnDragOver = Unbound
    OnEndDock = Unbound
    OnEndDrag = Unbound
    OnStartDock = Unbound
    OnStartDrag = Unbound
  end
  object XColSel: TColSel
    OnColorNameChange = Unbound
  end
  object XComboBox: TComboBox
    OnContextPopup = Unbound
    OnDragDrop = Unbound
    OnDragOver = Unbound
    OnEndDock = Unbound
    OnEndDrag = Unbound
    OnStartDock = Unbound
    OnStartDrag = Unbound
  end
  object XEdit: TEdit
    OnContextPopup = Unbound
    OnDragDrop = Unbound
    OnDragOver = Unbound
    OnEndDock = Unbound
    OnEndDrag = Unbound
    OnStartDock = Unbound
    OnStartDrag = Unbound
  end
  object XGradFill: TGradFill
    OnMouseDown = Unbound
    OnMouseUp = Unbound
  end
  object XLabel: TLabel
    OnContextPopup = Unbound
    OnDragDrop = Unbound
    OnDragOver = Unbound
    OnEndDock = Unbound
    OnEndDrag = Unbound
    OnMouseDown = Unbound
    OnMouseUp = Unbound
    OnStartDock = Unbound
    OnStartDrag = Unbound
  end
  object XOnOffBut: TOnOffBut
    OnMouseDown = Unbound
    OnMouseUp = Unbound
  end
  object XRotLab: TRotLab
    OnContextPopup = Unbound
    OnDragDrop = Unbound
    OnDragOver = Unbound
    OnEndDock = Unbound
    OnEndDrag = Unbound
    OnMouseDown = Unbound
    OnMouseUp = Unbound
    OnStartDock = Unbound
    OnStartDrag = Unbound
  end
  object XScrollBar: TScrollBar
    OnContextPopup = Unbound
    OnDragDrop = Unbound
    OnDragOver = Unbound
    OnEndDock = Unbound
    OnEndDrag = Unbound
    OnStartDock = Unbound
    OnStartDrag = Unbound
  end
end
