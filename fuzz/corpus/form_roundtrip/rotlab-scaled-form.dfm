object Form: TForm
  PixelsPerInch = 48
  object Lab: TRotLab
    Width = 100
    Height = 100
  end
end
